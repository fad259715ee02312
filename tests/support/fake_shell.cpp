#include "support/fake_shell.h"

namespace tamrix::testkit {

void FakeShell::record(std::string call) {
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(call));
}

void FakeShell::emit(std::string_view event, const Json& payload) {
  std::lock_guard lock(mutex_);
  emitted_.push_back({std::string(event), payload});
}

void FakeShell::run_on_main(std::function<void()> work) {
  std::unique_lock lock(mutex_);
  if (queue_tasks) {
    queue_.push_back(std::move(work));
    return;
  }
  lock.unlock();
  work();
}

void FakeShell::run_on_main_after(std::chrono::milliseconds delay, std::function<void()> work) {
  record("after " + std::to_string(delay.count()) + "ms");
  run_on_main(std::move(work));
}

void FakeShell::spawn_task(std::function<void()> work) { run_on_main(std::move(work)); }

void FakeShell::exit(int code) {
  std::lock_guard lock(mutex_);
  exit_code_ = code;
}

shell::Outcome FakeShell::failure(const std::string& op, std::string_view label) {
  auto it = failing.find(op + " " + std::string(label));
  if (it == failing.end()) return std::nullopt;
  return it->second;
}

bool FakeShell::has_window(std::string_view label) {
  std::lock_guard lock(mutex_);
  return windows_.find(label) != windows_.end();
}

shell::Outcome FakeShell::create_window(const shell::WindowSpec& spec) {
  record("create_window " + spec.label);
  std::lock_guard lock(mutex_);
  if (auto f = failure("create_window", spec.label)) return f;
  if (windows_.count(spec.label)) return "a window labelled " + spec.label + " already exists";
  windows_[spec.label] = Window{spec, spec.visible, spec.visible && spec.focused, spec.always_on_top, spec.maximized};
  return std::nullopt;
}

#define TAMRIX_FAKE_WINDOW_OP(name, body)                                 \
  shell::Outcome FakeShell::name(std::string_view label) {                \
    record(std::string(#name " ") + std::string(label));                  \
    std::lock_guard lock(mutex_);                                         \
    if (auto f = failure(#name, label)) return f;                         \
    auto it = windows_.find(label);                                       \
    if (it == windows_.end()) return "window not found: " + std::string(label); \
    auto& w = it->second;                                                 \
    body;                                                                 \
    return std::nullopt;                                                  \
  }
TAMRIX_FAKE_WINDOW_OP(show_window, w.visible = true)
TAMRIX_FAKE_WINDOW_OP(hide_window, w.visible = false; w.focused = false)
TAMRIX_FAKE_WINDOW_OP(focus_window, w.focused = true)
TAMRIX_FAKE_WINDOW_OP(unminimize_window, (void)w)
TAMRIX_FAKE_WINDOW_OP(maximize_window, w.maximized = true)
TAMRIX_FAKE_WINDOW_OP(close_window, (void)w; windows_.erase(it))
#undef TAMRIX_FAKE_WINDOW_OP

std::optional<bool> FakeShell::is_window_visible(std::string_view label) {
  std::lock_guard lock(mutex_);
  if (failure("is_window_visible", label)) return std::nullopt;
  auto it = windows_.find(label);
  if (it == windows_.end()) return std::nullopt;
  return it->second.visible;
}

shell::Outcome FakeShell::set_window_geometry(std::string_view label, const shell::Rect& rect) {
  record("set_window_geometry " + std::string(label));
  std::lock_guard lock(mutex_);
  if (auto f = failure("set_window_geometry", label)) return f;
  auto it = windows_.find(label);
  if (it == windows_.end()) return "window not found: " + std::string(label);
  it->second.spec.geometry = rect;
  it->second.maximized = false;
  return std::nullopt;
}

shell::Outcome FakeShell::set_always_on_top(std::string_view label, bool on) {
  record("set_always_on_top " + std::string(label) + (on ? " true" : " false"));
  std::lock_guard lock(mutex_);
  if (auto f = failure("set_always_on_top", label)) return f;
  auto it = windows_.find(label);
  if (it == windows_.end()) return "window not found: " + std::string(label);
  it->second.always_on_top = on;
  return std::nullopt;
}

shell::Outcome FakeShell::set_activation_policy(shell::ActivationPolicy p) {
  record(p == shell::ActivationPolicy::Regular ? "set_activation_policy regular" : "set_activation_policy accessory");
  std::lock_guard lock(mutex_);
  if (auto f = failure("set_activation_policy", "")) return f;
  policy = p;
  return std::nullopt;
}

std::optional<shell::Rect> FakeShell::monitor_of(std::string_view) { return monitor; }

shell::Outcome FakeShell::install_tray(shell::TraySpec spec) {
  record("install_tray " + spec.id);
  std::lock_guard lock(mutex_);
  if (tray_result) return tray_result;
  tray_ = std::move(spec);
  return std::nullopt;
}

shell::Outcome FakeShell::register_shortcut(const shell::Shortcut& shortcut, std::function<void(bool)> on_key) {
  record("register_shortcut");
  std::lock_guard lock(mutex_);
  if (shortcut_result) return shortcut_result;
  shortcut_ = shortcut;
  on_shortcut_ = std::move(on_key);
  return std::nullopt;
}

shell::Outcome FakeShell::add_window(const std::string& label, bool visible) {
  shell::WindowSpec spec;
  spec.label = label;
  spec.visible = visible;
  return create_window(spec);
}

void FakeShell::set_tray_title(std::string_view title) {
  std::lock_guard lock(mutex_);
  tray_titles_.emplace_back(title);
}

shell::Outcome FakeShell::notify(std::string_view title, std::string_view body, std::string_view sound) {
  std::lock_guard lock(mutex_);
  notifications_.push_back({std::string(title), std::string(body), std::string(sound)});
  return notify_result;
}

shell::Outcome FakeShell::open_url(std::string_view url) {
  record("open_url " + std::string(url));
  return std::nullopt;
}

shell::Outcome FakeShell::set_launch_at_login(bool enabled) {
  record(enabled ? "set_launch_at_login true" : "set_launch_at_login false");
  std::lock_guard lock(mutex_);
  if (launch_at_login_result) return launch_at_login_result;
  autostart_ = enabled;
  return std::nullopt;
}

std::optional<bool> FakeShell::launch_at_login_enabled() {
  std::lock_guard lock(mutex_);
  return autostart_;
}

void FakeShell::save_panel(std::string_view default_name, std::vector<shell::FileFilter> filters, PathCallback done) {
  record("save_panel " + std::string(default_name));
  {
    std::lock_guard lock(mutex_);
    save_panels_.push_back({std::string(default_name), std::move(filters)});
  }
  if (drop_save_panel) return;
  auto path = next_panel_path;
  run_on_main([done, path] { done(path); });
}

void FakeShell::open_panel(std::string_view title, std::vector<std::filesystem::path>, std::vector<shell::FileFilter>,
                           PathCallback done) {
  record("open_panel " + std::string(title));
  auto path = next_panel_path;
  run_on_main([done, path] { done(path); });
}

std::optional<std::filesystem::path> FakeShell::resource_dir() { return resources; }

void FakeShell::drain() {
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) return;
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    work();
  }
}

std::vector<FakeShell::Emitted> FakeShell::emitted() const {
  std::lock_guard lock(mutex_);
  return emitted_;
}

std::vector<std::string> FakeShell::emitted_names() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& e : emitted_) out.push_back(e.event);
  return out;
}

std::vector<std::string> FakeShell::tray_titles() const {
  std::lock_guard lock(mutex_);
  return tray_titles_;
}

std::vector<FakeShell::Notification> FakeShell::notifications() const {
  std::lock_guard lock(mutex_);
  return notifications_;
}

std::vector<FakeShell::SavePanel> FakeShell::save_panels() const {
  std::lock_guard lock(mutex_);
  return save_panels_;
}

std::vector<std::string> FakeShell::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::optional<FakeShell::Window> FakeShell::window(std::string_view label) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(label);
  if (it == windows_.end()) return std::nullopt;
  return it->second;
}

std::optional<int> FakeShell::exit_code() const {
  std::lock_guard lock(mutex_);
  return exit_code_;
}

std::optional<shell::TraySpec> FakeShell::tray() const {
  std::lock_guard lock(mutex_);
  return tray_;
}

std::optional<shell::Shortcut> FakeShell::shortcut() const {
  std::lock_guard lock(mutex_);
  return shortcut_;
}

void FakeShell::press_shortcut(bool pressed) {
  std::function<void(bool)> handler;
  {
    std::lock_guard lock(mutex_);
    handler = on_shortcut_;
  }
  if (handler) handler(pressed);
}

}  // namespace tamrix::testkit

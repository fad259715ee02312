#include "support/fake_shell.h"

#include <gtest/gtest.h>

namespace tamrix::testkit {
namespace {

// Set while main-loop work (or a task) runs inline on a test's own thread.
thread_local bool g_in_main_work = false;

}  // namespace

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
  const bool outer = g_in_main_work;
  g_in_main_work = true;
  work();
  g_in_main_work = outer;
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

namespace {

const char* kind_name(shell::WindowIntent::Kind kind) {
  switch (kind) {
    case shell::WindowIntent::Kind::Show: return "show";
    case shell::WindowIntent::Kind::Hide: return "hide";
    case shell::WindowIntent::Kind::Close: return "close";
  }
  return "?";
}

}  // namespace

shell::Outcome FakeShell::carry_out(const shell::WindowIntent& in, bool& shown) {
  using Kind = shell::WindowIntent::Kind;
  std::lock_guard lock(mutex_);
  if (auto it = failing.find(std::string(kind_name(in.kind)) + " " + in.label); it != failing.end()) return it->second;
  auto window = windows_.find(in.label);
  if (in.kind == Kind::Close) {
    if (window != windows_.end()) windows_.erase(window);
    return std::nullopt;
  }
  if (in.kind == Kind::Hide) {
    if (window == windows_.end()) return std::nullopt;
    window->second.visible = window->second.focused = false;
    if (in.policy) policy = *in.policy;
    return std::nullopt;
  }
  if (window == windows_.end() && !in.spec) return std::nullopt;
  shown = true;
  if (in.policy) policy = *in.policy;
  const auto* area = std::get_if<shell::PageArea>(&in.placement);
  const bool maximizes = std::holds_alternative<shell::Maximized>(in.placement) ||
                         std::holds_alternative<shell::FullScreen>(in.placement);
  if (window == windows_.end()) {
    auto spec = *in.spec;
    if (area) spec.geometry = area->bounds;
    spec.maximized = spec.maximized || std::holds_alternative<shell::Maximized>(in.placement);
    spec.fullscreen = spec.fullscreen || std::holds_alternative<shell::FullScreen>(in.placement);
    window = windows_.emplace(spec.label, Window{spec, true, true, spec.always_on_top, spec.maximized}).first;
  } else {
    auto& w = window->second;
    if (area) {
      w.spec.geometry = area->bounds;
      w.maximized = false;
    } else if (maximizes) {
      w.maximized = true;
    }
    w.visible = w.focused = true;
  }
  if (in.front_hold.count() > 0) window->second.always_on_top = true;
  if (in.blocks) window->second.always_on_top = *in.blocks;
  return std::nullopt;
}

void FakeShell::apply(shell::WindowIntent intent, std::function<void(shell::Outcome)> done) {
  {
    std::lock_guard lock(mutex_);
    intents_.push_back(intent);
  }
  run_on_main([this, intent = std::move(intent), done = std::move(done)] {
    bool shown = false;
    auto outcome = carry_out(intent, shown);
    if (!shown || intent.front_hold.count() <= 0) {
      if (done) done(std::move(outcome));
      return;
    }
    run_on_main_after(intent.front_hold, [this, label = intent.label, done] {
      shell::Outcome released;
      {
        std::lock_guard lock(mutex_);
        auto it = windows_.find(label);
        if (it == windows_.end()) released = "window not found: " + label;
        else it->second.always_on_top = false;
      }
      if (done) done(released);
    });
  });
}

std::optional<bool> FakeShell::is_window_visible(std::string_view label) {
  if (std::this_thread::get_id() != main_thread_ && !g_in_main_work)
    ADD_FAILURE() << "is_window_visible(" << label << ") off the main thread would wait for the window system";
  std::lock_guard lock(mutex_);
  auto it = windows_.find(label);
  if (it == windows_.end()) return std::nullopt;
  return it->second.visible;
}

void FakeShell::add_window(const std::string& label, bool visible) {
  shell::WindowSpec spec;
  spec.label = label;
  spec.visible = visible;
  std::lock_guard lock(mutex_);
  windows_[label] = Window{spec, visible, false, false, false};
}

void FakeShell::set_visible(std::string_view label, bool visible) {
  std::lock_guard lock(mutex_);
  if (auto it = windows_.find(label); it != windows_.end()) it->second.visible = visible;
}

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
    const bool outer = g_in_main_work;
    g_in_main_work = true;
    work();
    g_in_main_work = outer;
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

std::vector<shell::WindowIntent> FakeShell::intents() const {
  std::lock_guard lock(mutex_);
  return intents_;
}

std::vector<std::string> FakeShell::intent_lines() const {
  std::vector<std::string> out;
  for (const auto& in : intents()) {
    std::string line = std::string(kind_name(in.kind)) + " " + in.label;
    if (const auto* area = std::get_if<shell::PageArea>(&in.placement)) {
      const auto& b = area->bounds;
      line += " over " + std::to_string(int(b.x)) + "," + std::to_string(int(b.y)) + " " + std::to_string(int(b.width)) +
              "x" + std::to_string(int(b.height));
    }
    if (std::holds_alternative<shell::Maximized>(in.placement)) line += " maximized";
    if (std::holds_alternative<shell::FullScreen>(in.placement)) line += " full-screen";
    if (in.policy) line += in.policy == shell::ActivationPolicy::Regular ? " regular" : " accessory";
    if (in.front_hold.count() > 0) line += " hold " + std::to_string(in.front_hold.count()) + "ms";
    out.push_back(std::move(line));
  }
  return out;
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

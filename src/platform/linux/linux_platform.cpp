#include "platform/linux/linux_platform.h"

#include <cstdlib>

#include "platform/app_identity.h"
#include "platform/desktop_entry.h"
#include "platform/linux/desktop_apps.h"
#include "platform/linux/icons.h"
#include "platform/linux/idle_time.h"
#include "platform/linux/window_properties.h"
#include "platform/linux/window_stack.h"
#include "support/clock.h"
#include "support/log.h"

namespace tamrix::platform::linux {
namespace {

constexpr std::string_view kPermissions = "tamrix_lib::platform::linux::permissions";
constexpr std::string_view kInput = "tamrix_lib::platform::linux::input_tap";

Application to_application(const WindowApp& app) {
  return {app.name, app.bundle_id, app.pid, std::nullopt, app.title, static_cast<uint64_t>(app.window)};
}

std::optional<WindowLayout> layout_of(XDisplay& x, Window window) {
  const auto frame = window_frame(x, window);
  if (!frame) return std::nullopt;
  WindowLayout layout;
  layout.frame = {static_cast<double>(frame->x), static_cast<double>(frame->y), static_cast<double>(frame->width),
                  static_cast<double>(frame->height)};
  return layout;
}

std::optional<Application> to_application(const std::optional<WindowApp>& app) {
  if (!app) return std::nullopt;
  return to_application(*app);
}

const char* name_or_null(const std::string& name) { return name.empty() ? nullptr : name.c_str(); }

}  // namespace

LinuxPlatform::LinuxPlatform(const char* display_name, std::filesystem::path address_reader)
    : display_name_(display_name ? display_name : ""), addresses_(std::move(address_reader)) {
  query_ = XDisplay::open(name_or_null(display_name_));
  if (query_) watch_ = ActiveWindowWatch::open(name_or_null(display_name_));
  if (watch_)
    sleep_watch_.emplace([this](bool going_to_sleep) {
      {
        std::lock_guard lock(sleeps_mutex_);
        sleeps_.emplace_back(going_to_sleep, support::clock().now_ms());
      }
      watch_->wake();
    });
  if (watch_) clock_set_watch_.emplace([this] { interrupt_wait(); });
}

LinuxPlatform::~LinuxPlatform() {
  shut_down();
  sleep_watch_.reset();
  clock_set_watch_.reset();
  {
    std::lock_guard lock(idle_alarm_mutex_);
    idle_alarm_.reset();
  }
  input_.stop();
}

void LinuxPlatform::shut_down() {
  {
    std::lock_guard lock(shut_down_mutex_);
    shut_down_ = true;
  }
  shut_down_changed_.notify_all();
  if (watch_) watch_->wake();
}

XDisplay* LinuxPlatform::query() { return query_ && !query_->lost() ? query_.get() : nullptr; }

std::optional<Application> LinuxPlatform::front_application() {
  std::lock_guard lock(query_mutex_);
  XDisplay* x = query();
  if (!x) return std::nullopt;
  const auto window = active_window(*x);
  if (!window) return std::nullopt;
  return to_application(describe_window(*x, *window));
}

std::vector<Application> LinuxPlatform::running_applications() {
  std::lock_guard lock(query_mutex_);
  XDisplay* x = query();
  if (!x) return {};
  std::vector<Application> out;
  for (const auto& app : running_window_apps(*x)) out.push_back(to_application(app));
  return out;
}

std::optional<Application> LinuxPlatform::topmost_foreign_application() {
  std::lock_guard lock(query_mutex_);
  XDisplay* x = query();
  if (!x) return std::nullopt;
  return to_application(topmost_foreign_window(*x));
}

std::optional<Window> LinuxPlatform::focused_window_of(int64_t pid) {
  XDisplay* x = query();
  if (!x) return std::nullopt;
  auto pid_of = [&](Window w) { return static_cast<int64_t>(window_pid(*x, w).value_or(0)); };
  if (const auto active = active_window(*x); active && pid_of(*active) == pid) return active;
  auto stack = root_window_list(*x, "_NET_CLIENT_LIST_STACKING");
  for (auto it = stack.rbegin(); it != stack.rend(); ++it)
    if (pid_of(*it) == pid && is_normal_visible_window(*x, *it)) return *it;
  return std::nullopt;
}

std::optional<std::string> LinuxPlatform::focused_window_title(int64_t pid) {
  std::lock_guard lock(query_mutex_);
  const auto window = focused_window_of(pid);
  if (!window) return std::nullopt;
  return window_title(*query(), *window);
}

std::optional<std::string> LinuxPlatform::browser_address(int64_t pid, const std::string&) {
  if (pid <= 0 || pid > UINT32_MAX) return std::nullopt;
  // The title picks the browser window when it marks none as active.
  const auto title = focused_window_title(pid);
  return addresses_.address(static_cast<uint32_t>(pid), title);
}

std::optional<WindowLayout> LinuxPlatform::focused_window_layout(int64_t pid) {
  std::lock_guard lock(query_mutex_);
  const auto window = focused_window_of(pid);
  if (!window) return std::nullopt;
  return layout_of(*query(), *window);
}

std::optional<std::string> LinuxPlatform::window_address(const Application& app) {
  // The title the change came with names the page to read, which may have
  // left the front by the time of the read.
  if (!app.window && !app.window_title) return browser_address(app.pid, app.bundle_id);
  if (app.pid <= 0 || app.pid > UINT32_MAX) return std::nullopt;
  return addresses_.address(static_cast<uint32_t>(app.pid), app.window_title);
}

std::optional<WindowLayout> LinuxPlatform::window_layout(const Application& app) {
  if (!app.window) return focused_window_layout(app.pid);
  std::lock_guard lock(query_mutex_);
  XDisplay* x = query();
  if (!x) return std::nullopt;
  return layout_of(*x, static_cast<Window>(app.window));
}

void LinuxPlatform::watch_application(int64_t pid, bool) { watched_pid_ = pid; }

bool LinuxPlatform::wait_for_changes(const std::function<void(const Change&)>& sink,
                                     std::chrono::milliseconds slice) {
  if (shut_down_) return false;
  if (!watch_) {
    std::unique_lock lock(shut_down_mutex_);
    shut_down_changed_.wait_for(lock, slice, [&] { return shut_down_.load(); });
    return !shut_down_;
  }
  reassert_error_handlers();
  watch_->pump(slice, [&](const FrontChange& change) {
    if (change.kind == FrontChange::Kind::AppActivated) {
      sink(Change{Change::Kind::AppActivated, to_application(change.app), std::nullopt, change.at_ms});
      return;
    }
    if (change.kind == FrontChange::Kind::NothingInFront) {
      sink(Change{Change::Kind::NothingInFront, Application{}, std::nullopt, change.at_ms});
      return;
    }
    // Window and title changes follow the application capture last moved
    // the watch to.
    if (static_cast<int64_t>(change.app.pid) != watched_pid_) return;
    const auto kind =
        change.kind == FrontChange::Kind::TitleChanged ? Change::Kind::TitleChanged : Change::Kind::WindowFocused;
    sink(Change{kind, Application{}, change.app.title, change.at_ms});
  });
  std::deque<std::pair<bool, int64_t>> sleeps;
  {
    std::lock_guard lock(sleeps_mutex_);
    sleeps.swap(sleeps_);
  }
  for (const auto& [going_to_sleep, at] : sleeps) {
    if (going_to_sleep) {
      sink(Change{Change::Kind::NothingInFront, Application{}, std::nullopt, at});
    } else if (auto front = front_application()) {
      sink(Change{Change::Kind::AppActivated, *front, std::nullopt, at});
    }
  }
  return !shut_down_;
}

void LinuxPlatform::interrupt_wait() {
  if (watch_) watch_->wake();
}

bool LinuxPlatform::watch_idle(int64_t threshold_ms, std::function<void()> changed) {
  std::lock_guard lock(idle_alarm_mutex_);
  if (!idle_alarm_opened_ && query_) {
    idle_alarm_opened_ = true;
    idle_alarm_ = IdleAlarm::open(name_or_null(display_name_));
    constexpr std::string_view kIdle = "tamrix_lib::platform::linux::idle";
    if (idle_alarm_) log::info(kIdle, "Idle time from the X server's idle alarms");
    else log::info(kIdle, "The X server has no idle counter: idle time is asked every few seconds");
  }
  if (!idle_alarm_) return false;
  idle_alarm_->watch(threshold_ms, std::move(changed));
  return true;
}

bool LinuxPlatform::start_input() {
  if (auto error = input_.start(name_or_null(display_name_))) {
    log::warn(kInput, "Input counting not started: {}", *error);
    return false;
  }
  return true;
}

void LinuxPlatform::stop_input() { input_.stop(); }

InputTotals LinuxPlatform::input_totals() { return {input_.keystrokes(), input_.clicks(), input_.scrolls()}; }

bool LinuxPlatform::watch_input(std::function<void()> counted) {
  input_.on_next_count(std::move(counted));
  return true;
}

int64_t LinuxPlatform::idle_ms() {
  std::lock_guard lock(query_mutex_);
  XDisplay* x = query();
  return x ? idle_milliseconds(*x).value_or(0) : 0;
}

bool LinuxPlatform::permitted() {
  std::string reason;
  {
    std::lock_guard lock(query_mutex_);
    if (query()) return true;
    if (query_) reason = "The connection to the X display was lost";
    else if (std::getenv("WAYLAND_DISPLAY") && !std::getenv("DISPLAY"))
      reason = "This is a Wayland session without an X11 display";
    else reason = "No X11 display could be opened (DISPLAY is unset or no X server answers)";
  }
  std::lock_guard lock(reason_mutex_);
  if (reason != logged_reason_) {
    log::warn(kPermissions, "{}: the front application, window titles and input counts cannot be read", reason);
    logged_reason_ = reason;
  }
  return false;
}

std::optional<std::vector<unsigned char>> LinuxPlatform::application_icon_png(const std::string& bundle_id) {
  if (auto png = desktop_icon_png(bundle_id)) return png;
  std::lock_guard lock(query_mutex_);
  XDisplay* x = query();
  return x ? window_icon_png_of(*x, bundle_id) : std::nullopt;
}

std::optional<BundleInfo> LinuxPlatform::read_application_bundle(const std::filesystem::path& path) {
  return read_desktop_entry(path);
}

std::vector<BundleInfo> LinuxPlatform::installed_applications() {
  std::vector<BundleInfo> out;
  for (auto& app : installed_desktop_apps())
    if (!app.name.empty()) out.push_back({std::move(app.name), application_identity(app.id, {})});
  return out;
}

bool LinuxPlatform::activate_application(const std::string& bundle_id) {
  std::lock_guard lock(query_mutex_);
  XDisplay* x = query();
  if (!x) return false;
  const auto window = topmost_window_of(*x, bundle_id);
  return window && request_activation(*x, *window);
}

std::unique_ptr<Platform> make_linux_platform() { return std::make_unique<LinuxPlatform>(); }

}  // namespace tamrix::platform::linux

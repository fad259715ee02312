#include "platform/wayland/gnome_platform.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/linux/active_window_watch.h"
#include "platform/wayland/wayland_platform.h"
#include "support/clock.h"
#include "support/log.h"

namespace tamrix::platform::wayland {
namespace {

constexpr std::string_view kTarget = "tamrix_lib::platform::gnome";
// While the extension has not spoken, the X11 watch is asked in slices this
// long, so that its first report is taken up soon.
constexpr std::chrono::milliseconds kX11Slice{200};

bool same_app(const Application& a, const Application& b) { return a.pid == b.pid && a.bundle_id == b.bundle_id; }

// The program's own path, for the shortcut's command.
std::string toggle_command() {
  std::error_code ec;
  auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  gchar* quoted = g_shell_quote(ec ? "tamrix" : program.c_str());
  std::string command = std::string(quoted) + " --toggle";
  g_free(quoted);
  return command;
}

}  // namespace

std::unique_ptr<GnomePlatform> GnomePlatform::open(GnomeShell shell, std::unique_ptr<Platform>& x11) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  auto reports = bus ? CompositorReport::open(bus, "org.gnome.Shell") : nullptr;
  if (bus) g_object_unref(bus);
  if (!reports) return nullptr;
  shell.install_extension();
  shell.renew(toggle_command());
  log::info(kTarget,
            "GNOME Shell session: the front window from the program's extension ({}), idle time from mutter; key and "
            "click counts are not available",
            shell.extension_state() == ExtensionState::Active ? "running" : "not running");
  return std::unique_ptr<GnomePlatform>(new GnomePlatform(std::move(shell), std::move(x11), std::move(reports)));
}

GnomePlatform::GnomePlatform(GnomeShell shell, std::unique_ptr<Platform> x11, std::unique_ptr<CompositorReport> reports)
    : shell_(std::move(shell)), x11_(std::move(x11)), reports_(std::move(reports)) {
  int pipe[2];
  if (pipe2(pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  wake_read_ = pipe[0];
  wake_write_ = pipe[1];
  clock_set_watch_.emplace([this] { interrupt_wait(); });
}

void GnomePlatform::interrupt_wait() {
  // Before the extension speaks, the X11 layer waits.
  x11_->interrupt_wait();
  if (wake_write_ >= 0) [[maybe_unused]] auto written = write(wake_write_, "c", 1);
}

GnomePlatform::~GnomePlatform() {
  clock_set_watch_.reset();
  for (int fd : {wake_read_, wake_write_})
    if (fd >= 0) close(fd);
}

std::optional<Application> GnomePlatform::front_application() {
  if (!reported_) return x11_->front_application();
  std::lock_guard lock(mutex_);
  return front_;
}

std::optional<Application> GnomePlatform::topmost_foreign_application() {
  if (!reported_) return x11_->topmost_foreign_application();
  std::lock_guard lock(mutex_);
  return last_foreign_;
}

std::optional<std::string> GnomePlatform::focused_window_title(int64_t pid) {
  {
    std::lock_guard lock(mutex_);
    if (front_ && front_->pid == pid) return front_->window_title;
  }
  return x11_->focused_window_title(pid);
}

void GnomePlatform::watch_application(int64_t pid, bool addresses) {
  watched_pid_ = pid;
  if (!reported_) x11_->watch_application(pid, addresses);
}

void GnomePlatform::take(const FrontReport& report, const std::function<void(const Change&)>& sink) {
  if (report.app_class.empty()) {
    std::lock_guard lock(mutex_);
    // A moment without a window comes between many switches: only a
    // lasting one is nothing in front.
    if (front_ && !none_until_) {
      none_until_ = std::chrono::steady_clock::now() + linux::kNoneGrace;
      none_since_ms_ = report.at_ms;
    }
    return;
  }
  auto app = application_of_app_id(report.app_class, report.pid);
  app.window_title = report.title;
  std::optional<Application> before;
  {
    std::lock_guard lock(mutex_);
    none_until_.reset();
    before = front_;
    front_ = app;
    if (app.bundle_id != linux::kOwnBundleId) last_foreign_ = app;
  }
  log::debug(kTarget, "Front window: {} ({}) pid {}", app.name, app.bundle_id, app.pid);
  if (!before || !same_app(*before, app)) sink(Change{Change::Kind::AppActivated, app, std::nullopt, report.at_ms});
  else if (before->window_title != app.window_title && app.pid == watched_pid_)
    sink(Change{Change::Kind::TitleChanged, Application{}, app.window_title, report.at_ms});
}

bool GnomePlatform::wait_for_changes(const std::function<void(const Change&)>& sink, std::chrono::milliseconds slice) {
  if (!reported_) {
    pollfd ready{reports_->wake_fd(), POLLIN, 0};
    if (poll(&ready, 1, 0) <= 0) return x11_->wait_for_changes(sink, std::min(slice, kX11Slice));
    reported_ = true;
    log::info(kTarget, "The extension reports the window in front");
  }
  std::optional<std::chrono::steady_clock::time_point> none_until;
  {
    std::lock_guard lock(mutex_);
    none_until = none_until_;
  }
  const auto now = std::chrono::steady_clock::now();
  const auto until = none_until ? std::min(now + slice, *none_until) : now + slice;
  pollfd ready[2] = {{reports_->wake_fd(), POLLIN, 0}, {wake_read_, POLLIN, 0}};
  poll(ready, 2, std::max<int>(0, std::chrono::ceil<std::chrono::milliseconds>(until - now).count()));
  if (ready[1].revents & POLLIN) {
    char drained[16];
    while (read(wake_read_, drained, sizeof(drained)) > 0) {
    }
  }
  for (const auto& report : reports_->take()) take(report, sink);
  std::optional<int64_t> none_since;
  {
    std::lock_guard lock(mutex_);
    if (none_until_ && std::chrono::steady_clock::now() >= *none_until_) {
      none_until_.reset();
      front_.reset();
      none_since = none_since_ms_;
    }
  }
  if (none_since) {
    log::debug(kTarget, "Nothing in front");
    sink(Change{Change::Kind::NothingInFront, Application{}, std::nullopt, *none_since});
  }
  return true;
}

bool GnomePlatform::start_input() {
  log::info(kTarget,
            "Key and click counts are not available in a GNOME Wayland session: the compositor tells no program what "
            "is typed into others");
  return false;
}

int64_t GnomePlatform::idle_ms() {
  if (auto idle = idle_watch_ ? idle_watch_->idle_ms() : std::nullopt) return *idle;
  return x11_->idle_ms();
}

bool GnomePlatform::watch_idle(int64_t threshold_ms, std::function<void()> changed) {
  if (!idle_watch_ || !idle_watch_->watch(threshold_ms, std::move(changed))) return false;
  log::info(kTarget, "Idle time from mutter's idle watches");
  return true;
}

std::optional<DesktopAccess> GnomePlatform::desktop_access() {
  return DesktopAccess{"GNOME", shell_.extension_state()};
}

std::optional<DesktopAccess> GnomePlatform::answer_desktop_access(bool allow) {
  return DesktopAccess{"GNOME", shell_.answer(allow, toggle_command())};
}

}  // namespace tamrix::platform::wayland

#include "platform/wayland/wayland_platform.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>

#include "ext-idle-notify-v1-client-protocol.h"
#include "idle-client-protocol.h"
#include "platform/app_identity.h"
#include "platform/desktop_entry.h"
#include "platform/linux/active_window_watch.h"
#include "platform/linux/desktop_apps.h"
#include "platform/linux/icons.h"
#include "platform/linux/window_app.h"
#include "platform/linux/window_stack.h"
#include "platform/wayland/compositor_report.h"
#include "platform/wayland/kwin_script.h"
#include "platform/wayland/sway_tree.h"
#include "support/clock.h"
#include "support/log.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

namespace tamrix::platform::wayland {

constexpr std::string_view kTarget = "tamrix_lib::platform::wayland";

struct WaylandPlatform::Toplevel {
  WaylandPlatform* owner = nullptr;
  zwlr_foreign_toplevel_handle_v1* handle = nullptr;
  // As of the last done event; the next ones gather until the next.
  std::optional<std::string> title, next_title;
  std::string app_id;
  std::optional<std::string> next_app_id;
  bool activated = false;
  std::optional<bool> next_activated;
  uint64_t activated_order = 0;  // 0: never activated while watched
  std::optional<Application> app;  // described at its first activation
};

namespace {

using Toplevel = WaylandPlatform::Toplevel;

bool same_app(const Application& a, const Application& b) { return a.pid == b.pid && a.bundle_id == b.bundle_id; }

bool is_own(const Application& app) { return app.bundle_id == linux::kOwnBundleId; }

}  // namespace

Application application_of_app_id(const std::string& app_id, int64_t pid) {
  Application app;
  app.pid = pid;
  const auto entry = linux::desktop_app_for_window(app_id, app_id);
  app.bundle_id = application_identity(entry ? entry->id : std::string(), app_id, app_id);
  if ((pid != 0 && pid == getpid()) || app.bundle_id == linux::kOwnBundleId) {
    app.bundle_id = linux::kOwnBundleId;
    app.name = linux::kOwnName;
    return app;
  }
  app.name = entry && !entry->name.empty() ? entry->name : app_id;
  if (app.name.empty()) app.name = app.bundle_id;
  return app;
}

struct Listeners {
  static void title(void* data, zwlr_foreign_toplevel_handle_v1*, const char* title) {
    static_cast<Toplevel*>(data)->next_title = title ? title : "";
  }
  static void app_id(void* data, zwlr_foreign_toplevel_handle_v1*, const char* app_id) {
    static_cast<Toplevel*>(data)->next_app_id = app_id ? app_id : "";
  }
  static void output(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
  static void state(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
    bool activated = false;
    const auto* items = static_cast<const uint32_t*>(states->data);
    for (size_t i = 0; i < states->size / sizeof(uint32_t); ++i)
      if (items[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED) activated = true;
    static_cast<Toplevel*>(data)->next_activated = activated;
  }
  static void done(void* data, zwlr_foreign_toplevel_handle_v1*) {
    auto* t = static_cast<Toplevel*>(data);
    std::lock_guard lock(t->owner->mutex_);
    if (t->next_title) t->title = std::move(t->next_title);
    t->next_title.reset();
    if (t->next_app_id && *t->next_app_id != t->app_id) {
      t->app_id = *t->next_app_id;
      t->app.reset();
    }
    t->next_app_id.reset();
    if (t->next_activated) {
      if (*t->next_activated && !t->activated) t->activated_order = ++t->owner->activations_;
      t->activated = *t->next_activated;
    }
    t->next_activated.reset();
  }
  static void closed(void* data, zwlr_foreign_toplevel_handle_v1* handle) {
    auto* t = static_cast<Toplevel*>(data);
    WaylandPlatform& owner = *t->owner;
    std::lock_guard lock(owner.mutex_);
    if (owner.reported_.toplevel == t) owner.reported_.toplevel = nullptr;
    zwlr_foreign_toplevel_handle_v1_destroy(handle);
    std::erase_if(owner.toplevels_, [t](const auto& each) { return each.get() == t; });
  }
  static void parent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

  static constexpr zwlr_foreign_toplevel_handle_v1_listener kToplevel{title, app_id, output, output, state,
                                                                      done,  closed, parent};

  static void toplevel(void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* handle) {
    auto* owner = static_cast<WaylandPlatform*>(data);
    auto t = std::make_unique<Toplevel>();
    t->owner = owner;
    t->handle = handle;
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kToplevel, t.get());
    std::lock_guard lock(owner->mutex_);
    owner->toplevels_.push_back(std::move(t));
  }
  static void finished(void* data, zwlr_foreign_toplevel_manager_v1*) {
    static_cast<WaylandPlatform*>(data)->lose("The compositor stopped naming its windows");
  }
  static constexpr zwlr_foreign_toplevel_manager_v1_listener kManager{toplevel, finished};

  static void went_idle(void* data) {
    auto* owner = static_cast<WaylandPlatform*>(data);
    owner->idle_since_ms_ = support::clock().monotonic_ms();
    owner->idle_ = true;
    log::debug(kTarget, "No input for {} ms", kIdleStep);
  }
  static void resumed(void* data) {
    auto* owner = static_cast<WaylandPlatform*>(data);
    owner->idle_ = false;
    log::debug(kTarget, "Input again");
    owner->idle_ended();
  }
  static void ext_idled(void* data, ext_idle_notification_v1*) { went_idle(data); }
  static void ext_resumed(void* data, ext_idle_notification_v1*) { resumed(data); }
  static constexpr ext_idle_notification_v1_listener kExtIdle{ext_idled, ext_resumed};
  static void kde_idle(void* data, org_kde_kwin_idle_timeout*) { went_idle(data); }
  static void kde_resumed(void* data, org_kde_kwin_idle_timeout*) { resumed(data); }
  static constexpr org_kde_kwin_idle_timeout_listener kKdeIdle{kde_idle, kde_resumed};

  static void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto* owner = static_cast<WaylandPlatform*>(data);
    const std::string_view is(interface);
    if (is == wl_seat_interface.name && !owner->seat_) {
      owner->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (is == zwlr_foreign_toplevel_manager_v1_interface.name && !owner->manager_) {
      owner->manager_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(
          wl_registry_bind(registry, name, &zwlr_foreign_toplevel_manager_v1_interface, std::min(version, 3u)));
      zwlr_foreign_toplevel_manager_v1_add_listener(owner->manager_, &kManager, owner);
    } else if (is == ext_idle_notifier_v1_interface.name && !owner->idle_notifier_) {
      owner->idle_notifier_ =
          static_cast<ext_idle_notifier_v1*>(wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
    } else if (is == org_kde_kwin_idle_interface.name && !owner->kde_idle_) {
      owner->kde_idle_ = static_cast<org_kde_kwin_idle*>(wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
    }
  }
  static void global_remove(void*, wl_registry*, uint32_t) {}
  static constexpr wl_registry_listener kRegistry{global, global_remove};
};

std::unique_ptr<WaylandPlatform> WaylandPlatform::open(std::filesystem::path address_reader,
                                                      const std::string& reporting_compositor) {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return nullptr;
  std::unique_ptr<WaylandPlatform> platform(new WaylandPlatform(display, std::move(address_reader)));
  auto& p = *platform;
  p.registry_ = wl_display_get_registry(display);
  wl_registry_add_listener(p.registry_, &Listeners::kRegistry, &p);
  // The globals, then the windows there now, then their first states.
  wl_display_roundtrip(display);
  if (!p.manager_) {
    if (reporting_compositor.empty()) return nullptr;
    if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
      // The object first: the script reports the window in front as it starts.
      p.reports_ = CompositorReport::open(bus, reporting_compositor);
      if (p.reports_ && reporting_compositor == "org.kde.KWin") p.script_ = KwinScript::load(bus);
      g_object_unref(bus);
    }
  }
  p.start_idle_watch();
  wl_display_roundtrip(display);
  wl_display_roundtrip(display);
  {
    std::lock_guard lock(p.x_mutex_);
    if (std::getenv("DISPLAY")) p.x_ = linux::XDisplay::open();
  }
  p.sleep_watch_.emplace([&p](bool going_to_sleep) {
    {
      std::lock_guard lock(p.sleeps_mutex_);
      p.sleeps_.emplace_back(going_to_sleep, support::clock().now_ms());
    }
    [[maybe_unused]] auto written = write(p.wake_write_, "s", 1);
  });
  p.clock_set_watch_.emplace([&p] { p.interrupt_wait(); });
  log::info(kTarget,
            "Wayland session: the front window from the compositor{}{}{}, idle time {}; key and click counts are not "
            "available",
            p.script_ ? " through KWin's script" : p.manager_ ? "" : " (not reported: none is recorded)",
            std::getenv("SWAYSOCK") ? ", processes from sway" : "", p.x_ ? ", XWayland windows named by X11" : "",
            p.idle_notification_ || p.kde_idle_timeout_ ? "from the compositor" : "not available");
  return platform;
}

WaylandPlatform::WaylandPlatform(wl_display* display, std::filesystem::path address_reader)
    : display_(display), addresses_(std::move(address_reader)) {
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
    wake_read_ = wake[0];
    wake_write_ = wake[1];
  }
}

WaylandPlatform::~WaylandPlatform() {
  shut_down();
  sleep_watch_.reset();
  clock_set_watch_.reset();
  release_desktop();
  reports_.reset();
  for (auto& t : toplevels_) zwlr_foreign_toplevel_handle_v1_destroy(t->handle);
  toplevels_.clear();
  if (manager_) zwlr_foreign_toplevel_manager_v1_destroy(manager_);
  if (idle_notification_) ext_idle_notification_v1_destroy(idle_notification_);
  if (idle_notifier_) ext_idle_notifier_v1_destroy(idle_notifier_);
  if (kde_idle_timeout_) org_kde_kwin_idle_timeout_release(kde_idle_timeout_);
  if (kde_idle_) org_kde_kwin_idle_destroy(kde_idle_);
  if (seat_) wl_seat_destroy(seat_);
  if (registry_) wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
  if (wake_read_ >= 0) close(wake_read_);
  if (wake_write_ >= 0) close(wake_write_);
}

void WaylandPlatform::start_idle_watch() {
  if (!seat_) return;
  // Where both are offered the newer, standard one.
  if (idle_notifier_) {
    idle_notification_ = ext_idle_notifier_v1_get_idle_notification(idle_notifier_, kIdleStep, seat_);
    ext_idle_notification_v1_add_listener(idle_notification_, &Listeners::kExtIdle, this);
  } else if (kde_idle_) {
    kde_idle_timeout_ = org_kde_kwin_idle_get_idle_timeout(kde_idle_, seat_, kIdleStep);
    org_kde_kwin_idle_timeout_add_listener(kde_idle_timeout_, &Listeners::kKdeIdle, this);
  }
}

void WaylandPlatform::shut_down() {
  {
    std::lock_guard lock(shut_down_mutex_);
    shut_down_ = true;
  }
  shut_down_changed_.notify_all();
  if (wake_write_ >= 0) [[maybe_unused]] auto written = write(wake_write_, "x", 1);
}

void WaylandPlatform::lose(const char* why) {
  if (lost_.exchange(true)) return;
  log::error(kTarget, "{}: the front application and idle time are no longer read", why);
}

Application WaylandPlatform::describe(const std::string& app_id, const std::optional<std::string>& title) {
  std::optional<SwayView> view;
  if (auto views = sway_views()) {
    // The focused window is the one just activated; else the first that
    // fits.
    for (auto& v : *views)
      if (v.focused && toplevel_app_id(v) == app_id) view = v;
    for (auto& v : *views)
      if (!view && toplevel_app_id(v) == app_id && (!title || v.title == *title)) view = v;
  }
  // The toplevel's title goes with it: at the start no window of the
  // process is known yet to read it from.
  if (view && view->xwayland && view->x_window != 0) {
    std::lock_guard lock(x_mutex_);
    if (x_ && !x_->lost())
      if (auto window = linux::describe_window(*x_, view->x_window))
        return {window->name, window->bundle_id, window->pid ? window->pid : view->pid, std::nullopt, title};
  }
  auto app = application_of_app_id(app_id, view ? view->pid : 0);
  app.window_title = title;
  return app;
}

void WaylandPlatform::settle(const std::function<void(const Change&)>& sink) {
  if (!manager_) return;
  Toplevel* active = nullptr;
  std::string app_id;
  std::optional<std::string> title;
  {
    std::lock_guard lock(mutex_);
    for (auto& t : toplevels_)
      if (t->activated && (!active || t->activated_order > active->activated_order)) active = t.get();
    if (active) {
      app_id = active->app_id;
      title = active->title;
    }
  }
  const int64_t now = announced_ ? support::clock().now_ms() : 0;
  if (!active) {
    if (reported_.app && !none_until_) {
      none_until_ = std::chrono::steady_clock::now() + linux::kNoneGrace;
      none_since_ms_ = support::clock().now_ms();
    }
    return;
  }
  none_until_.reset();
  if (active == reported_.toplevel) {
    if (title == reported_.title) return;
    reported_.title = title;
    if (reported_.app && reported_.app->pid == watched_pid_)
      sink(Change{Change::Kind::TitleChanged, Application{}, title, now});
    return;
  }
  // Only this thread changes a window's description, so it is read and
  // written without the lock around the questions to sway and X.
  std::optional<Application> app;
  {
    std::lock_guard lock(mutex_);
    app = active->app;
  }
  if (!app) {
    app = describe(app_id, title);
    std::lock_guard lock(mutex_);
    // Closed meanwhile: the next dispatch says so.
    active->app = app;
  }
  log::debug(kTarget, "Front window: {} ({}) pid {}", app->name, app->bundle_id, app->pid);
  const bool same = reported_.app && same_app(*reported_.app, *app);
  reported_ = {active, app, title};
  if (!same) sink(Change{Change::Kind::AppActivated, *app, std::nullopt, now});
  else if (app->pid == watched_pid_) sink(Change{Change::Kind::WindowFocused, Application{}, title, now});
}

Application WaylandPlatform::describe_reported(const FrontReport& report) {
  {
    std::lock_guard lock(mutex_);
    for (const auto& w : reported_windows_)
      if (w.app_class == report.app_class && w.pid == report.pid) return w.app;
  }
  std::optional<Application> app;
  // An XWayland window is named as the X11 layer names it (its class and
  // instance, where the compositor gives only one of them).
  if (report.pid != 0) {
    std::lock_guard lock(x_mutex_);
    if (x_ && !x_->lost())
      for (const auto& w : linux::running_window_apps(*x_))
        if (w.pid == report.pid) app = Application{w.name, w.bundle_id, report.pid, std::nullopt, std::nullopt};
  }
  if (!app) app = application_of_app_id(report.app_class, report.pid);
  std::lock_guard lock(mutex_);
  // Kept for the process's life; a long day's processes, not for ever.
  if (reported_windows_.size() >= 256) reported_windows_.erase(reported_windows_.begin());
  reported_windows_.push_back({report.app_class, report.pid, *app});
  return *app;
}

void WaylandPlatform::take_reports(const std::function<void(const Change&)>& sink) {
  for (const auto& report : reports_->take()) {
    if (report.app_class.empty()) {
      {
        std::lock_guard lock(mutex_);
        reported_front_.reset();
      }
      // KWin reports none on its way from one window to the next: only a
      // none that lasts ends the row.
      if (reported_.app && !none_until_) {
        none_until_ = std::chrono::steady_clock::now() + linux::kNoneGrace;
        none_since_ms_ = report.at_ms;
      }
      continue;
    }
    none_until_.reset();
    Application app = describe_reported(report);
    app.window_title = report.title;
    {
      std::lock_guard lock(mutex_);
      reported_front_ = app;
      // The newest last: the topmost window of each.
      const auto at = std::find_if(reported_windows_.begin(), reported_windows_.end(), [&](const auto& w) {
        return w.app_class == report.app_class && w.pid == report.pid;
      });
      if (at != reported_windows_.end()) std::rotate(at, at + 1, reported_windows_.end());
      reported_windows_.back().app.window_title = report.title;
    }
    if (reported_.app && same_app(*reported_.app, app)) {
      if (reported_.title == report.title) continue;
      reported_.title = report.title;
      if (app.pid == watched_pid_) sink(Change{Change::Kind::TitleChanged, Application{}, report.title, report.at_ms});
      continue;
    }
    log::debug(kTarget, "Front window: {} ({}) pid {}", app.name, app.bundle_id, app.pid);
    reported_ = {nullptr, app, report.title};
    sink(Change{Change::Kind::AppActivated, app, std::nullopt, report.at_ms});
  }
}

void WaylandPlatform::release_desktop() { script_.reset(); }

void WaylandPlatform::take_sleeps(const std::function<void(const Change&)>& sink) {
  std::deque<std::pair<bool, int64_t>> sleeps;
  {
    std::lock_guard lock(sleeps_mutex_);
    sleeps.swap(sleeps_);
  }
  for (const auto& [going_to_sleep, at] : sleeps) {
    if (going_to_sleep) sink(Change{Change::Kind::NothingInFront, Application{}, std::nullopt, at});
    else if (auto front = front_application()) sink(Change{Change::Kind::AppActivated, *front, std::nullopt, at});
  }
}

bool WaylandPlatform::wait_for_changes(const std::function<void(const Change&)>& sink,
                                       std::chrono::milliseconds slice) {
  if (shut_down_) return false;
  if (lost_) {
    std::unique_lock lock(shut_down_mutex_);
    shut_down_changed_.wait_for(lock, slice, [&] { return shut_down_.load(); });
    return !shut_down_;
  }
  bool reported = false;
  const std::function<void(const Change&)> counting = [&](const Change& change) {
    reported = true;
    sink(change);
  };
  if (!announced_) {
    settle(counting);
    announced_ = true;
  }
  const auto deadline = std::chrono::steady_clock::now() + slice;
  const int fd = wl_display_get_fd(display_);
  while (!lost_) {
    bool prepared = true;
    while (prepared && wl_display_prepare_read(display_) != 0)
      prepared = wl_display_dispatch_pending(display_) >= 0;
    if (!prepared) {
      lose("The connection to the compositor was lost");
      break;
    }
    wl_display_flush(display_);
    const auto now = std::chrono::steady_clock::now();
    const auto until = none_until_ ? std::min(deadline, *none_until_) : deadline;
    int left = std::max(0, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(until - now).count()));
    if (const int idle_due = idle_watch_due(); idle_due >= 0) left = std::min(left, idle_due);
    pollfd fds[3] = {{fd, POLLIN, 0}, {wake_read_, POLLIN, 0}, {reports_ ? reports_->wake_fd() : -1, POLLIN, 0}};
    const int ready = reported ? 0 : poll(fds, 3, left);
    if (ready > 0 && (fds[0].revents & POLLIN)) wl_display_read_events(display_);
    else wl_display_cancel_read(display_);
    if (wl_display_dispatch_pending(display_) < 0 || (fds[0].revents & (POLLERR | POLLHUP)))
      lose("The connection to the compositor was lost");
    settle(counting);
    if (reports_) take_reports(counting);
    if (none_until_ && std::chrono::steady_clock::now() >= *none_until_) {
      none_until_.reset();
      reported_ = {};
      log::debug(kTarget, "Nothing in front");
      counting(Change{Change::Kind::NothingInFront, Application{}, std::nullopt, none_since_ms_});
    }
    take_sleeps(counting);
    char drained[64];
    const bool woken = read(wake_read_, drained, sizeof(drained)) > 0;
    if (woken || reported || std::chrono::steady_clock::now() >= deadline || shut_down_) break;
  }
  return !shut_down_;
}

void WaylandPlatform::interrupt_wait() {
  if (wake_write_ >= 0) [[maybe_unused]] auto written = write(wake_write_, "c", 1);
}

std::optional<Application> WaylandPlatform::front_application() {
  const Toplevel* active = nullptr;
  std::string app_id;
  std::optional<std::string> title;
  {
    std::lock_guard lock(mutex_);
    if (!manager_) return reported_front_;
    for (auto& t : toplevels_)
      if (t->activated && (!active || t->activated_order > active->activated_order)) active = t.get();
    if (!active) return std::nullopt;
    if (active->app) return active->app;
    app_id = active->app_id;
    title = active->title;
  }
  return describe(app_id, title);
}

std::vector<Application> WaylandPlatform::running_applications() {
  std::lock_guard lock(mutex_);
  std::vector<Application> out;
  // Those reported whose process still runs.
  for (const auto& w : reported_windows_)
    if (w.pid != 0 && access(("/proc/" + std::to_string(w.pid)).c_str(), F_OK) == 0 &&
        std::none_of(out.begin(), out.end(), [&](const Application& a) { return same_app(a, w.app); }))
      out.push_back(w.app);
  for (auto& t : toplevels_) {
    const Application app = t->app ? *t->app : application_of_app_id(t->app_id, 0);
    if (app.bundle_id.empty()) continue;
    if (std::none_of(out.begin(), out.end(), [&](const Application& a) { return same_app(a, app); }))
      out.push_back(app);
  }
  return out;
}

std::optional<Application> WaylandPlatform::topmost_foreign_application() {
  std::lock_guard lock(mutex_);
  std::optional<Application> best;
  for (const auto& w : reported_windows_)
    if (!is_own(w.app) && !w.app.bundle_id.empty()) best = w.app;
  uint64_t best_order = 0;
  for (auto& t : toplevels_) {
    const Application app = t->app ? *t->app : application_of_app_id(t->app_id, 0);
    if (is_own(app) || app.bundle_id.empty()) continue;
    if (!best || t->activated_order > best_order) {
      best = app;
      best_order = t->activated_order;
    }
  }
  return best;
}

std::optional<std::string> WaylandPlatform::focused_window_title(int64_t pid) {
  std::lock_guard lock(mutex_);
  if (!manager_) {
    for (auto w = reported_windows_.rbegin(); w != reported_windows_.rend(); ++w)
      if (w->pid == pid) return w->app.window_title;
    return std::nullopt;
  }
  const Toplevel* best = nullptr;
  for (auto& t : toplevels_) {
    if (!t->app || t->app->pid != pid) continue;
    if (!best || t->activated_order > best->activated_order) best = t.get();
  }
  return best ? best->title : std::nullopt;
}

std::optional<std::string> WaylandPlatform::browser_address(int64_t pid, const std::string&) {
  if (pid <= 0 || pid > UINT32_MAX) return std::nullopt;
  return addresses_.address(static_cast<uint32_t>(pid), focused_window_title(pid));
}

std::optional<WindowLayout> WaylandPlatform::focused_window_layout(int64_t pid) {
  auto views = sway_views();
  if (!views) return std::nullopt;
  const SwayView* best = nullptr;
  for (const auto& v : *views)
    if (v.pid == pid && (!best || v.focused)) best = &v;
  if (!best || best->frame.width <= 0 || best->frame.height <= 0) return std::nullopt;
  return WindowLayout{best->frame, std::nullopt};
}

void WaylandPlatform::watch_application(int64_t pid, bool) { watched_pid_ = pid; }

bool WaylandPlatform::start_input() {
  static std::atomic<bool> said{false};
  if (!said.exchange(true))
    log::info(kTarget,
              "Key and click counts are not available in a Wayland session: the compositor tells no program what "
              "is typed into others");
  return false;
}

void WaylandPlatform::stop_input() {}

InputTotals WaylandPlatform::input_totals() { return {}; }

bool WaylandPlatform::watch_idle(int64_t threshold_ms, std::function<void()> changed) {
  if (!idle_notification_ && !kde_idle_timeout_) return false;
  {
    std::lock_guard lock(idle_watch_mutex_);
    idle_changed_ = std::move(changed);
    idle_threshold_ms_ = threshold_ms;
    idle_reached_told_ = false;
  }
  // The wait takes the new threshold up.
  interrupt_wait();
  return true;
}

int WaylandPlatform::idle_watch_due() {
  std::function<void()> changed;
  {
    std::lock_guard lock(idle_watch_mutex_);
    if (!idle_changed_ || !idle_ || idle_reached_told_) return -1;
    const int64_t left = idle_since_ms_ + idle_threshold_ms_ - kIdleStep - support::clock().monotonic_ms();
    if (left > 0) return static_cast<int>(std::min<int64_t>(left, INT32_MAX));
    idle_reached_told_ = true;
    changed = idle_changed_;
  }
  changed();
  return -1;
}

void WaylandPlatform::idle_ended() {
  std::function<void()> changed;
  {
    std::lock_guard lock(idle_watch_mutex_);
    if (!idle_reached_told_) return;
    idle_reached_told_ = false;
    changed = idle_changed_;
  }
  if (changed) changed();
}

int64_t WaylandPlatform::idle_ms() {
  if (!idle_) return 0;
  return support::clock().monotonic_ms() - idle_since_ms_ + kIdleStep;
}

bool WaylandPlatform::permitted() { return (manager_ || reports_) && !lost_; }

std::optional<std::vector<unsigned char>> WaylandPlatform::application_icon_png(const std::string& bundle_id) {
  if (auto png = linux::desktop_icon_png(bundle_id)) return png;
  std::lock_guard lock(x_mutex_);
  return x_ && !x_->lost() ? linux::window_icon_png_of(*x_, bundle_id) : std::nullopt;
}

std::optional<BundleInfo> WaylandPlatform::read_application_bundle(const std::filesystem::path& path) {
  return read_desktop_entry(path);
}

bool WaylandPlatform::activate_application(const std::string& bundle_id) {
  std::lock_guard lock(mutex_);
  if (!seat_ || lost_) return false;
  const Toplevel* best = nullptr;
  for (auto& t : toplevels_) {
    const Application app = t->app ? *t->app : application_of_app_id(t->app_id, 0);
    if (app.bundle_id == bundle_id && (!best || t->activated_order > best->activated_order)) best = t.get();
  }
  if (!best) return false;
  zwlr_foreign_toplevel_handle_v1_activate(best->handle, seat_);
  wl_display_flush(display_);
  return true;
}

}  // namespace tamrix::platform::wayland

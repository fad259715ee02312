#include "event_loops/app_observer.h"

#include <chrono>
#include <utility>

#include "support/clock.h"
#include "support/debug_format.h"
#include "support/log.h"
#include "support/utf8.h"
#include "tracking/classification.h"

namespace tamrix::event_loops {
namespace {

constexpr std::string_view kObserver = "tamrix_lib::platform::app_observer::observer";
constexpr std::string_view kAxObserver = "tamrix_lib::platform::app_observer::ax_observer";
constexpr auto kKeepAlive = std::chrono::seconds(10);

std::optional<std::string> clean(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return support::sanitize_utf8(*text);
}

uint32_t pid_of(int64_t pid) { return pid < 0 || pid > UINT32_MAX ? 0 : static_cast<uint32_t>(pid); }

}  // namespace

void CurrentAppCache::set(CurrentAppEntry entry) {
  std::lock_guard lock(mutex_);
  entry_ = std::move(entry);
}

void CurrentAppCache::clear() {
  std::lock_guard lock(mutex_);
  entry_.reset();
}

std::optional<CurrentAppEntry> CurrentAppCache::get() const {
  std::lock_guard lock(mutex_);
  return entry_;
}

CurrentAppCache& current_app_cache() {
  static CurrentAppCache* cache = new CurrentAppCache();
  return *cache;
}

void AddressCache::set_last(std::optional<std::string> url) {
  std::lock_guard lock(url_mutex_);
  last_url_ = std::move(url);
}

bool AddressCache::is_last(const std::string& url) const {
  std::lock_guard lock(url_mutex_);
  return last_url_ == url;
}

bool AddressCache::debounced() const {
  std::lock_guard lock(stamp_mutex_);
  if (!stamp_) return false;
  const int64_t since = support::clock().monotonic_ms() - *stamp_;
  return (since < 0 ? 0 : since) < 150;
}

void AddressCache::stamp() {
  std::lock_guard lock(stamp_mutex_);
  stamp_ = support::clock().monotonic_ms();
}

ObserverCaches& observer_caches() {
  static ObserverCaches* caches = new ObserverCaches{current_app_cache(), {}, {}};
  return *caches;
}

void AppObserver::seed() {
  auto event = get_frontmost_app(platform_, caches_.viewport);
  if (!event) return;
  const CurrentAppEntry front{event->bundleId, event->appName, event->pid};
  caches_.current_app.set(front);
  const bool browser = tracking::is_browser_app(event->bundleId);
  caches_.addresses.set_last(browser ? event->url : std::nullopt);
  log::info(kObserver, "App in front at start: {} ({}) - {} - url: {}", event->appName, event->bundleId,
            support::debug_optional(event->windowTitle), support::debug_optional(event->url));
  platform_.watch_application(event->pid, browser);
  seeded_ = front;
  slot_.send(std::move(*event));
}

void AppObserver::handle(const platform::Change& change) {
  using Kind = platform::Change::Kind;
  try {
    // A desktop that noted the front application only after capture read it
    // announces that activation once more: it is the same one.
    const auto seeded = std::exchange(seeded_, std::nullopt);
    if (seeded && change.kind == Kind::AppActivated &&
        support::sanitize_utf8(change.app.bundle_id) == seeded->bundleId && pid_of(change.app.pid) == seeded->pid)
      return;
    switch (change.kind) {
      case Kind::AppActivated: app_activated(change.app); break;
      case Kind::SelfActivated: self_activated(); break;
      case Kind::NothingInFront: nothing_in_front(); break;
      default: window_changed(change.kind, change.title); break;
    }
  } catch (const std::exception& e) {
    log::error(kObserver, "Observer notification failed: {}", e.what());
  }
}

void AppObserver::app_activated(const platform::Application& app) {
  if (app.bundle_id.empty()) return;
  FocusEvent event;
  event.kind = FocusEventKind::AppSwitch;
  event.pid = pid_of(app.pid);
  event.bundleId = support::sanitize_utf8(app.bundle_id);
  event.appName = app.name.empty() ? "Unknown" : support::sanitize_utf8(app.name);
  caches_.current_app.set({event.bundleId, event.appName, event.pid});

  event.windowTitle = clean(platform_.focused_window_title(app.pid));
  const bool browser = tracking::is_browser_app(event.bundleId);
  if (browser) {
    event.url = clean(platform_.browser_address(app.pid, event.bundleId));
    caches_.addresses.set_last(event.url);
    event.viewportBounds = caches_.viewport.get(platform_, app.pid, event.bundleId);
  } else {
    caches_.addresses.set_last(std::nullopt);
  }
  log::info(kObserver, "App activated: {} ({}) - {} - url: {}, bounds: {}", event.appName, event.bundleId,
            support::debug_optional(event.windowTitle), support::debug_optional(event.url),
            debug_bounds(event.viewportBounds));
  platform_.watch_application(app.pid, browser);
  slot_.send(std::move(event));
}

void AppObserver::self_activated() {
  const auto front = platform_.front_application();
  if (!front || front->bundle_id.empty()) return;
  FocusEvent event;
  event.kind = FocusEventKind::AppSwitch;
  event.pid = pid_of(front->pid);
  event.bundleId = support::sanitize_utf8(front->bundle_id);
  event.appName = front->name.empty() ? "Tamrix" : support::sanitize_utf8(front->name);
  log::info(kObserver, ">>> SELF ACTIVATED: {} ({})", event.appName, event.bundleId);
  caches_.current_app.set({event.bundleId, event.appName, event.pid});
  slot_.send(std::move(event));
}

void AppObserver::window_changed(platform::Change::Kind kind, const std::optional<std::string>& element_title) {
  const auto app = caches_.current_app.get();
  if (!app) return;
  const bool browser = tracking::is_browser_app(app->bundleId);
  FocusEvent event;
  event.pid = app->pid;
  event.bundleId = app->bundleId;
  event.appName = app->appName;

  if (kind == platform::Change::Kind::AddressChanged) {
    if (!browser || caches_.addresses.debounced()) return;
    const auto url = clean(platform_.browser_address(app->pid, app->bundleId));
    if (!url || caches_.addresses.is_last(*url)) return;
    caches_.addresses.set_last(url);
    caches_.addresses.stamp();
    log::info(kAxObserver, ">>> AX CALLBACK: UrlChanged - {} - {}", event.appName, support::debug_optional(url));
    event.kind = FocusEventKind::UrlChanged;
    event.viewportBounds = caches_.viewport.get(platform_, app->pid, app->bundleId);
    event.windowTitle = clean(platform_.focused_window_title(app->pid));
    event.url = url;
    slot_.send(std::move(event));
    return;
  }

  event.windowTitle = clean(element_title);
  if (!event.windowTitle) event.windowTitle = clean(platform_.focused_window_title(app->pid));
  event.kind = kind == platform::Change::Kind::TitleChanged ? FocusEventKind::TitleChanged : FocusEventKind::WindowSwitch;
  log::info(kAxObserver, ">>> AX CALLBACK: {} - {} - {}", kind_name(event.kind), event.appName,
            support::debug_optional(event.windowTitle));
  if (browser) {
    event.url = clean(platform_.browser_address(app->pid, app->bundleId));
    if (event.url) caches_.addresses.set_last(event.url);
    event.viewportBounds = caches_.viewport.get(platform_, app->pid, app->bundleId);
    if (event.url)
      log::info(kAxObserver, ">>> AX CALLBACK: Got browser URL: {}, bounds: {}", support::debug_optional(event.url),
                debug_bounds(event.viewportBounds));
  }
  slot_.send(std::move(event));
}

void AppObserver::nothing_in_front() {
  caches_.current_app.clear();
  caches_.addresses.set_last(std::nullopt);
  log::info(kObserver, "Nothing in front");
  FocusEvent event;
  event.kind = FocusEventKind::NothingInFront;
  slot_.send(std::move(event));
}

void run_app_observer_thread(platform::Platform& platform, AppObserver& observer) {
  log::info(kObserver, "Focus observer started - listening for app and window changes (including self)");
  try {
    observer.seed();
  } catch (const std::exception& e) {
    log::error(kObserver, "Observer notification failed: {}", e.what());
  }
  const auto sink = [&](const platform::Change& change) { observer.handle(change); };
  while (platform.wait_for_changes(sink, kKeepAlive)) {
  }
  log::info(kObserver, "Focus observer run loop exiting due to shutdown signal");
}

std::optional<FocusEvent> get_frontmost_app(platform::Platform& platform, ViewportCache& viewport) {
  const auto front = platform.front_application();
  if (!front || front->bundle_id.empty()) return std::nullopt;
  FocusEvent event;
  event.kind = FocusEventKind::AppSwitch;
  event.pid = pid_of(front->pid);
  event.bundleId = support::sanitize_utf8(front->bundle_id);
  event.appName = front->name.empty() ? "Unknown" : support::sanitize_utf8(front->name);
  event.windowTitle = clean(platform.focused_window_title(front->pid));
  if (tracking::is_browser_app(event.bundleId)) {
    event.url = clean(platform.browser_address(front->pid, event.bundleId));
    event.viewportBounds = viewport.get(platform, front->pid, event.bundleId);
  }
  return event;
}

}  // namespace tamrix::event_loops

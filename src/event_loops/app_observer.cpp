#include "event_loops/app_observer.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "support/clock.h"
#include "support/debug_format.h"
#include "support/log.h"
#include "support/thread_name.h"
#include "support/utf8.h"
#include "tracking/classification.h"

namespace tamrix::event_loops {
namespace {

constexpr std::string_view kObserver = "tamrix_lib::platform::app_observer::observer";
constexpr std::string_view kAxObserver = "tamrix_lib::platform::app_observer::ax_observer";

std::optional<std::string> clean(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return support::sanitize_utf8(*text);
}

uint32_t pid_of(int64_t pid) { return pid < 0 || pid > UINT32_MAX ? 0 : static_cast<uint32_t>(pid); }

// The focused window of the event's process: a change after the activation
// names no window of its own.
platform::Application of_process(const FocusEvent& event) {
  return {event.app_name, event.bundle_id, event.pid, std::nullopt, event.window_title, 0};
}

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

void AppObserver::seed() {
  const auto front = platform_.front_application();
  if (!front || front->bundle_id.empty()) return;
  seeded_ = CurrentAppEntry{support::sanitize_utf8(front->bundle_id), "", pid_of(front->pid)};
  activate(*front, 0, true);
}

void AppObserver::handle(const platform::Change& change) {
  using Kind = platform::Change::Kind;
  try {
    // A desktop that noted the front application only after capture read it
    // announces that activation once more: it is the same one.
    const auto seeded = std::exchange(seeded_, std::nullopt);
    if (seeded && change.kind == Kind::AppActivated &&
        support::sanitize_utf8(change.app.bundle_id) == seeded->bundle_id && pid_of(change.app.pid) == seeded->pid)
      return;
    switch (change.kind) {
      case Kind::AppActivated: app_activated(change.app, change.at_ms); break;
      case Kind::SelfActivated: self_activated(change.at_ms); break;
      case Kind::NothingInFront: nothing_in_front(change.at_ms); break;
      default: window_changed(change.kind, change.title, change.at_ms); break;
    }
  } catch (const std::exception& e) {
    log::error(kObserver, "Observer notification failed: {}", e.what());
  }
}

void AppObserver::app_activated(const platform::Application& app, int64_t at_ms) {
  if (app.bundle_id.empty()) return;
  activate(app, at_ms, false);
}

void AppObserver::activate(const platform::Application& app, int64_t at_ms, bool at_start) {
  FocusEvent event;
  event.kind = FocusEventKind::AppSwitch;
  event.pid = pid_of(app.pid);
  event.bundle_id = support::sanitize_utf8(app.bundle_id);
  event.app_name = app.name.empty() ? "Unknown" : support::sanitize_utf8(app.name);
  event.at_ms = at_ms;
  event.idle_ms = platform_.idle_ms();
  caches_.current_app.set({event.bundle_id, event.app_name, event.pid});

  // The desktop layer read the front window when it saw the change; one
  // that names no window of its own may still have read its title (a
  // compositor's toplevel, whose process no window was matched with yet).
  event.window_title = clean(app.window ? app.window_title : platform_.focused_window_title(app.pid));
  if (!event.window_title) event.window_title = clean(app.window_title);
  const bool browser = tracking::is_browser_app(event.bundle_id);
  if (browser) event.viewport_bounds = caches_.viewport.get(platform_, app);
  platform_.watch_application(app.pid, browser);

  std::unique_lock lock(send_mutex_);
  const uint64_t generation = begin_change();
  activation_ = Activation{std::move(event), generation, std::chrono::steady_clock::now() + kAddressWait, at_start};
  if (!browser) {
    caches_.addresses.set_last(std::nullopt);
    send_activation(*activation_, false);
    return;
  }
  const uint64_t change = change_;
  // The read is for the title the switch goes with.
  platform::Application window = app;
  window.window_title = activation_->event.window_title;
  lock.unlock();
  reads_.run([this, generation, change, window] {
    if (auto url = read_address(generation, change, window)) address_read(generation, change, std::move(*url));
  });
}

uint64_t AppObserver::begin_change() {
  // What waited for its address goes first, in order.
  send_retry_fallback();
  if (activation_ && !activation_->sent) send_activation(*activation_, true);
  ++change_;
  return ++generation_;
}

void AppObserver::send_activation(Activation& activation, bool pending) {
  activation.sent = true;
  FocusEvent event = activation.event;
  event.url_pending = pending;
  if (activation.at_start)
    log::info(kObserver, "App in front at start: {} ({}) - {} - url: {}", event.app_name, event.bundle_id,
              support::debug_optional(event.window_title), support::debug_optional(event.url));
  else
    log::info(kObserver, "App activated: {} ({}) - {} - url: {}, bounds: {}", event.app_name, event.bundle_id,
              support::debug_optional(event.window_title), support::debug_optional(event.url),
              debug_bounds(event.viewport_bounds));
  slot_.send(std::move(event));
}

// Nothing when the front changed before the read began (it is skipped);
// an empty text when the browser gave no address, or when a later change
// came before a read without a title began (it is skipped: its answer would
// be the later change's). A read with the change's title answers for that
// title's page (Platform::window_address), however late it runs.
std::optional<std::string> AppObserver::read_address(uint64_t generation, uint64_t change,
                                                     const platform::Application& window) {
  {
    std::lock_guard lock(send_mutex_);
    if (generation != generation_) return std::nullopt;
    if (change != change_ && !window.window_title) return std::string();
  }
  return clean(platform_.window_address(window)).value_or(std::string());
}

void AppObserver::address_read(uint64_t generation, uint64_t change, std::optional<std::string> url) {
  std::lock_guard lock(send_mutex_);
  if (generation != generation_ || !activation_ || activation_->generation != generation) return;
  if (url && url->empty()) url.reset();
  auto& activation = *activation_;
  if (change != change_) {
    // A tab change came meanwhile, which brings its own address: an answer
    // for the activation's title is its tab's, any other may be the later one's.
    if (activation.sent) return;
    if (url && activation.event.window_title) {
      addressed_.insert(activation.event.pid);
      activation.event.url = url;
      send_activation(activation, false);
    } else {
      send_activation(activation, true);
    }
    return;
  }
  if (url) addressed_.insert(activation.event.pid);
  if (!url && addressed_.contains(activation.event.pid)) {
    // The tab's page may not be there yet: the switch goes now, its tab
    // when the address comes or the reads are used up.
    if (!activation.sent) send_activation(activation, true);
    FocusEvent tab = activation.event;
    tab.kind = FocusEventKind::TitleChanged;
    if (!retry_later(tab, true, generation, change, 1)) slot_.send(std::move(tab));
    return;
  }
  if (!activation.sent) {
    activation.event.url = url;
    caches_.addresses.set_last(url);
    send_activation(activation, false);
    return;
  }
  // The AppSwitch went without it: the address, or for a browser that
  // gives none its title, follows for the tab, dated at the activation.
  FocusEvent event = activation.event;
  event.kind = url ? FocusEventKind::UrlChanged : FocusEventKind::TitleChanged;
  event.url = url;
  if (url) caches_.addresses.set_last(url);
  log::info(kAxObserver, ">>> AX CALLBACK: {} - {} - {}", kind_name(event.kind), event.app_name,
            support::debug_optional(url ? url : event.window_title));
  slot_.send(std::move(event));
}

void AppObserver::self_activated(int64_t at_ms) {
  const auto front = platform_.front_application();
  if (!front || front->bundle_id.empty()) return;
  FocusEvent event;
  event.kind = FocusEventKind::AppSwitch;
  event.pid = pid_of(front->pid);
  event.bundle_id = support::sanitize_utf8(front->bundle_id);
  event.app_name = front->name.empty() ? "Tamrix" : support::sanitize_utf8(front->name);
  event.at_ms = at_ms;
  log::info(kObserver, ">>> SELF ACTIVATED: {} ({})", event.app_name, event.bundle_id);
  caches_.current_app.set({event.bundle_id, event.app_name, event.pid});
  std::lock_guard lock(send_mutex_);
  begin_change();
  slot_.send(std::move(event));
}

void AppObserver::window_changed(platform::Change::Kind kind, const std::optional<std::string>& element_title,
                                 int64_t at_ms) {
  const auto app = caches_.current_app.get();
  if (!app) return;
  const bool browser = tracking::is_browser_app(app->bundle_id);
  FocusEvent event;
  event.pid = app->pid;
  event.bundle_id = app->bundle_id;
  event.app_name = app->app_name;
  event.at_ms = at_ms;
  const bool address_change = kind == platform::Change::Kind::AddressChanged;
  if (address_change) {
    if (!browser || caches_.addresses.debounced()) return;
    event.kind = FocusEventKind::UrlChanged;
  } else {
    event.window_title = clean(element_title);
    if (!event.window_title) event.window_title = clean(platform_.focused_window_title(app->pid));
    event.kind =
        kind == platform::Change::Kind::TitleChanged ? FocusEventKind::TitleChanged : FocusEventKind::WindowSwitch;
    log::info(kAxObserver, ">>> AX CALLBACK: {} - {} - {}", kind_name(event.kind), event.app_name,
              support::debug_optional(event.window_title));
  }

  uint64_t generation, change;
  {
    std::lock_guard lock(send_mutex_);
    if (!browser) {
      slot_.send(std::move(event));
      return;
    }
    send_retry_fallback();
    generation = generation_;
    change = ++change_;
  }
  reads_.run([this, generation, change, event = std::move(event)]() mutable {
    if (auto url = read_address(generation, change, of_process(event)))
      send_with_address(generation, change, std::move(event), std::move(*url));
  });
}

void AppObserver::send_with_address(uint64_t generation, uint64_t change, FocusEvent event,
                                    std::optional<std::string> url) {
  if (url && url->empty()) url.reset();
  std::lock_guard lock(send_mutex_);
  if (generation != generation_) return;
  const bool current = change == change_;
  if (!current) {
    // Without the change's title the answer may be the later change's tab:
    // this change goes by its title alone, never with another tab's address.
    if (event.kind == FocusEventKind::UrlChanged) return;
    if (!event.window_title) url.reset();
  }
  if (url) addressed_.insert(event.pid);
  if (!url && event.kind != FocusEventKind::UrlChanged && current && addressed_.contains(event.pid)) {
    event.viewport_bounds = caches_.viewport.get(platform_, of_process(event));
    if (retry_later(event, false, generation, change, 1)) return;
  }
  if (event.kind == FocusEventKind::UrlChanged) {
    if (!url || caches_.addresses.is_last(*url)) return;
    caches_.addresses.set_last(url);
    caches_.addresses.stamp();
    log::info(kAxObserver, ">>> AX CALLBACK: UrlChanged - {} - {}", event.app_name, support::debug_optional(url));
    event.viewport_bounds = caches_.viewport.get(platform_, of_process(event));
    event.window_title = clean(platform_.focused_window_title(event.pid));
    event.url = url;
    slot_.send(std::move(event));
    return;
  }
  event.url = url;
  if (url && current) caches_.addresses.set_last(url);
  event.viewport_bounds = caches_.viewport.get(platform_, of_process(event));
  if (url)
    log::info(kAxObserver, ">>> AX CALLBACK: Got browser URL: {}, bounds: {}", support::debug_optional(url),
              debug_bounds(event.viewport_bounds));
  slot_.send(std::move(event));
}

void AppObserver::nothing_in_front(int64_t at_ms) {
  caches_.current_app.clear();
  caches_.addresses.set_last(std::nullopt);
  log::info(kObserver, "Nothing in front");
  FocusEvent event;
  event.kind = FocusEventKind::NothingInFront;
  event.at_ms = at_ms;
  std::lock_guard lock(send_mutex_);
  begin_change();
  slot_.send(std::move(event));
}

void AppObserver::look_at_clock() {
  const auto jump = clock_.look();
  if (!jump) return;
  log::info(kObserver, "Clock moved {} ms apart from the time that passed: sessions end at {} and start again",
            jump->now_ms - jump->last_true_ms, jump->last_true_ms);
  // Nothing in front: nothing open to end.
  if (!caches_.current_app.get()) return;
  nothing_in_front(jump->last_true_ms);
  try {
    const auto front = platform_.front_application();
    if (front && !front->bundle_id.empty()) activate(*front, jump->now_ms, false);
  } catch (const std::exception& e) {
    log::error(kObserver, "Observer notification failed: {}", e.what());
  }
}

std::chrono::milliseconds AppObserver::next_wait() {
  std::lock_guard lock(send_mutex_);
  std::optional<std::chrono::steady_clock::time_point> due;
  if (activation_ && !activation_->sent) due = activation_->until;
  if (retry_ && retry_->due) due = due ? std::min(*due, *retry_->due) : *retry_->due;
  if (!due) return kClockLook;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - std::chrono::steady_clock::now());
  return std::clamp<std::chrono::milliseconds>(left, std::chrono::milliseconds(0), kClockLook);
}

void AppObserver::flush_overdue() {
  std::unique_lock lock(send_mutex_);
  const auto now = std::chrono::steady_clock::now();
  if (activation_ && !activation_->sent && now >= activation_->until) send_activation(*activation_, true);
  if (!retry_ || !retry_->due || now < *retry_->due) return;
  retry_->due.reset();
  const uint64_t generation = retry_->generation, change = retry_->change;
  const auto window = of_process(retry_->fallback);
  // Reads may run on this thread, and they take the lock.
  lock.unlock();
  reads_.run([this, generation, change, window] {
    if (auto url = read_address(generation, change, window)) retry_read(change, std::move(*url));
  });
}

bool AppObserver::retry_later(FocusEvent event, bool after_switch, uint64_t generation, uint64_t change, int reads) {
  if (!addressed_.contains(event.pid) || reads >= kAddressReads) return false;
  retry_ = Retry{std::move(event), after_switch, generation, change, reads,
                 std::chrono::steady_clock::now() + kAddressRetry};
  return true;
}

void AppObserver::send_retry_fallback() {
  if (!retry_) return;
  FocusEvent event = std::move(retry_->fallback);
  retry_.reset();
  slot_.send(std::move(event));
}

void AppObserver::retry_read(uint64_t change, std::optional<std::string> url) {
  if (url && url->empty()) url.reset();
  std::lock_guard lock(send_mutex_);
  // A later change has sent it already.
  if (!retry_ || retry_->change != change) return;
  if (!url) {
    Retry left = std::move(*retry_);
    retry_.reset();
    if (!retry_later(left.fallback, left.after_switch, left.generation, left.change, left.reads + 1))
      slot_.send(std::move(left.fallback));
    return;
  }
  FocusEvent event = std::move(retry_->fallback);
  const bool after_switch = retry_->after_switch;
  retry_.reset();
  if (after_switch) event.kind = FocusEventKind::UrlChanged;
  event.url = url;
  caches_.addresses.set_last(url);
  event.viewport_bounds = caches_.viewport.get(platform_, of_process(event));
  log::info(kAxObserver, ">>> AX CALLBACK: Got browser URL on a later read: {}", support::debug_optional(url));
  slot_.send(std::move(event));
}

void run_app_observer_thread(platform::Platform& platform, AppObserver& observer) {
  support::name_this_thread("app observer");
  log::info(kObserver, "Focus observer started - listening for app and window changes (including self)");
  try {
    observer.seed();
  } catch (const std::exception& e) {
    log::error(kObserver, "Observer notification failed: {}", e.what());
  }
  const auto sink = [&](const platform::Change& change) {
    observer.look_at_clock();
    observer.handle(change);
  };
  observer.look_at_clock();
  while (platform.wait_for_changes(sink, observer.next_wait())) {
    observer.look_at_clock();
    observer.flush_overdue();
  }
  log::info(kObserver, "Focus observer run loop exiting due to shutdown signal");
}

namespace {

// The front application's switch without what only a browser has.
std::optional<FocusEvent> front_switch(platform::Platform& platform, std::optional<platform::Application>& front) {
  front = platform.front_application();
  if (!front || front->bundle_id.empty()) return std::nullopt;
  FocusEvent event;
  event.kind = FocusEventKind::AppSwitch;
  event.pid = pid_of(front->pid);
  event.bundle_id = support::sanitize_utf8(front->bundle_id);
  event.app_name = front->name.empty() ? "Unknown" : support::sanitize_utf8(front->name);
  event.window_title = clean(front->window ? front->window_title : platform.focused_window_title(front->pid));
  return event;
}

}  // namespace

std::optional<FocusEvent> get_frontmost_app(platform::Platform& platform, ViewportCache& viewport) {
  std::optional<platform::Application> front;
  auto event = front_switch(platform, front);
  if (event && tracking::is_browser_app(event->bundle_id)) {
    event->url = clean(platform.window_address(*front));
    event->viewport_bounds = viewport.get(platform, *front);
  }
  return event;
}

std::optional<services::activity_tracker::CurrentApp> front_app_for_tracker(platform::Platform& platform) {
  std::optional<platform::Application> front;
  auto event = front_switch(platform, front);
  if (!event) return std::nullopt;
  return services::activity_tracker::CurrentApp{event->app_name, event->bundle_id, 0, event->window_title, std::nullopt};
}

}  // namespace tamrix::event_loops

#pragma once
// The observer side of capture: turns what the desktop announces into focus
// events. An activation records the front application in the current-app
// cache, reads its window title (and for a browser the page address and
// page area), moves the platform's watch to it and sends an AppSwitch.
// Window, title and address changes of the watched application become
// WindowSwitch, TitleChanged and UrlChanged events of the cached
// application; address changes are examined at most every 150 ms and
// dropped when the address is the one last reported. Nothing in front
// empties the cache and sends NothingInFront.
//
// Every text from the desktop is made valid UTF-8 here, before it travels.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "event_loops/focus_events.h"
#include "event_loops/page_area.h"
#include "platform/platform.h"

namespace tamrix::event_loops {

struct CurrentAppEntry {
  std::string bundleId;
  std::string appName;
  uint32_t pid = 0;
};

// The front application as the desktop last reported it; every write
// replaces the whole record.
class CurrentAppCache {
 public:
  void set(CurrentAppEntry entry);
  void clear();  // nothing in front
  std::optional<CurrentAppEntry> get() const;

 private:
  mutable std::mutex mutex_;
  std::optional<CurrentAppEntry> entry_;
};

// The process-wide cache; the main window's focus handler writes the
// program's own identity ("com.tamrix.app", "Tamrix", pid 0) into it.
CurrentAppCache& current_app_cache();

// The browser address last reported and when an address change was last
// accepted, for dropping repeats.
class AddressCache {
 public:
  void set_last(std::optional<std::string> url);
  bool is_last(const std::string& url) const;
  // True when an accepted change lies less than 150 ms back.
  bool debounced() const;
  void stamp();

 private:
  mutable std::mutex url_mutex_, stamp_mutex_;
  std::optional<std::string> last_url_;
  std::optional<int64_t> stamp_;  // monotonic ms
};

// The caches the observer keeps between notifications.
struct ObserverCaches {
  CurrentAppCache& current_app;
  AddressCache addresses;
  ViewportCache viewport;
};

// The process-wide caches of the running program.
ObserverCaches& observer_caches();

class AppObserver {
 public:
  AppObserver(platform::Platform& platform, ObserverCaches& caches, ObserverSenderSlot& slot)
      : platform_(platform), caches_(caches), slot_(slot) {}

  // Capture's start: the application in front counts as just focused. It is
  // cached, watched and sent as an AppSwitch; the desktop announcing that
  // same activation again right after is dropped.
  void seed();
  // One announcement of the desktop; never throws.
  void handle(const platform::Change& change);

  void app_activated(const platform::Application& app);
  void self_activated();
  void window_changed(platform::Change::Kind kind, const std::optional<std::string>& element_title);
  void nothing_in_front();

 private:
  platform::Platform& platform_;
  ObserverCaches& caches_;
  ObserverSenderSlot& slot_;
  std::optional<CurrentAppEntry> seeded_;  // until the next change
};

// The app observer thread: seeds, then hands every change to `observer`,
// waking at least every 10 s even when the desktop is silent, until the
// platform shuts down.
void run_app_observer_thread(platform::Platform& platform, AppObserver& observer);

// The application in front as an AppSwitch event, with title, address and
// page area; writes no cache.
std::optional<FocusEvent> get_frontmost_app(platform::Platform& platform, ViewportCache& viewport);

}  // namespace tamrix::event_loops

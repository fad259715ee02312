#pragma once
// The observer side of capture: turns what the desktop announces into focus
// events. An activation records the front application in the current-app
// cache, reads its window title (and for a browser the page address and
// page area), moves the platform's watch to it and sends an AppSwitch.
//
// Addresses are read away from the thread that hands over the changes, so
// a slow browser never delays the next switch. A browser's AppSwitch waits
// for its address up to kAddressWait, or until the next change comes; then
// it goes without (`url_pending`) and the address, when it comes while the
// browser is still in front, follows as a UrlChanged dated at the
// activation. A browser that has never given an address falls back to its
// title, as before. Browser title and window changes go out once their
// address is read; a read that ends after the front changed is dropped, and
// one that ends after a later change of the browser goes without its
// address (by its title alone), since it may have read the later tab.
// Window, title and address changes of the watched application become
// WindowSwitch, TitleChanged and UrlChanged events of the cached
// application; address changes are examined at most every 150 ms and
// dropped when the address is the one last reported. Nothing in front
// empties the cache and sends NothingInFront.
//
// Every text from the desktop is made valid UTF-8 here, before it travels.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "event_loops/address_reads.h"
#include "event_loops/focus_events.h"
#include "event_loops/page_area.h"
#include "platform/platform.h"
#include "services/activity_tracker/tracker.h"
#include "support/clock_jump.h"

namespace tamrix::event_loops {

struct CurrentAppEntry {
  std::string bundle_id;
  std::string app_name;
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

// The caches the observer keeps between notifications. In the running
// program the main window's focus handler also writes the program's own
// identity ("com.tamrix.app", "Tamrix", pid 0) into `current_app`.
struct ObserverCaches {
  CurrentAppCache current_app;
  AddressCache addresses;
  ViewportCache viewport;
};

// How long a browser's AppSwitch waits for its address.
inline constexpr std::chrono::milliseconds kAddressWait{250};
// A browser that has given addresses and gives none for a change may not
// have built the tab's page for readers yet (Firefox does so at a tab's first
// showing, late on a busy machine): it is asked again this often, this many
// times, before the change goes by its title alone.
inline constexpr std::chrono::milliseconds kAddressRetry{300};
inline constexpr int kAddressReads = 6;
// The longest the observer waits for changes with nothing due. It compares
// the wall clock with the time that passed before every change and whenever
// its wait is interrupted: the desktop layer does so when the clock is set,
// and the polling loop when its own look sees them apart.
inline constexpr std::chrono::milliseconds kClockLook{std::chrono::minutes(10)};

class AppObserver {
 public:
  // `background_reads` false: addresses are read at once on the calling
  // thread (tests script the platform's answers).
  AppObserver(platform::Platform& platform, ObserverCaches& caches, ObserverSenderSlot& slot,
              bool background_reads = false)
      : platform_(platform), caches_(caches), slot_(slot), reads_(background_reads) {}

  // Capture's start: the application in front counts as just focused. It is
  // cached, watched and sent as an AppSwitch; the desktop announcing that
  // same activation again right after is dropped.
  void seed();
  // One announcement of the desktop; never throws.
  void handle(const platform::Change& change);

  void app_activated(const platform::Application& app, int64_t at_ms = 0);
  void self_activated(int64_t at_ms = 0);
  void window_changed(platform::Change::Kind kind, const std::optional<std::string>& element_title,
                      int64_t at_ms = 0);
  void nothing_in_front(int64_t at_ms = 0);

  // A wall clock that moved apart from the time that passed since the last
  // look (resume from sleep, clock set): what was open ends at the last
  // look's time on by the time that passed, as NothingInFront, and the
  // application in front comes again at the new time, as an AppSwitch. Looked at before
  // every change and after every wait.
  void look_at_clock();
  // How long the caller may wait for changes before flush_overdue or the
  // next look at the clock is due.
  std::chrono::milliseconds next_wait();
  // Sends a browser's AppSwitch that has waited kAddressWait, without its
  // address, and asks again for an address that did not come.
  void flush_overdue();

 private:
  // A browser's AppSwitch and its address read.
  struct Activation {
    FocusEvent event;
    uint64_t generation = 0;
    std::chrono::steady_clock::time_point until;
    bool at_start = false;
    bool sent = false;
  };

  // A change whose address did not come, asked again until kAddressReads.
  struct Retry {
    FocusEvent fallback;  // as it goes when no address comes
    bool after_switch = false;  // the AppSwitch went already: an address follows as UrlChanged
    uint64_t generation = 0, change = 0;
    int reads = 1;
    std::optional<std::chrono::steady_clock::time_point> due;  // none while a read runs
  };

  void activate(const platform::Application& app, int64_t at_ms, bool at_start);
  // Under send_mutex_.
  void send_activation(Activation& activation, bool pending);
  uint64_t begin_change();
  std::optional<std::string> read_address(uint64_t generation, uint64_t change, const platform::Application& window);
  void address_read(uint64_t generation, uint64_t change, std::optional<std::string> url);
  void send_with_address(uint64_t generation, uint64_t change, FocusEvent event, std::optional<std::string> url);
  // Under send_mutex_. False when `event`'s browser never gave an address or
  // the reads are used up: it goes as it is.
  bool retry_later(FocusEvent event, bool after_switch, uint64_t generation, uint64_t change, int reads);
  void send_retry_fallback();
  void retry_read(uint64_t change, std::optional<std::string> url);

  platform::Platform& platform_;
  ObserverCaches& caches_;
  ObserverSenderSlot& slot_;
  std::optional<CurrentAppEntry> seeded_;  // until the next change
  // One send at a time, so that a read that ends late cannot overtake the
  // change that followed it.
  std::mutex send_mutex_;
  uint64_t generation_ = 0;  // bumped by every change of the front application
  // Bumped by those and by every change within a browser: an address
  // answers only the change that asked for it.
  uint64_t change_ = 0;
  std::optional<Activation> activation_;  // the latest browser activation
  std::set<uint32_t> addressed_;  // browsers that have given an address
  std::optional<Retry> retry_;
  support::ClockJumpWatch clock_;  // the observer thread's
  AddressReads reads_;  // last: its thread ends before the rest goes
};

// The app observer thread: seeds, then hands every change to `observer`,
// looking at the clock at least every kClockLook even when the desktop is
// silent, until the platform shuts down.
void run_app_observer_thread(platform::Platform& platform, AppObserver& observer);

// The application in front as an AppSwitch event, with title, address and
// page area; writes no cache.
std::optional<FocusEvent> get_frontmost_app(platform::Platform& platform, ViewportCache& viewport);

// The application in front for the tracker's first session: name, bundle
// identifier and window title of get_frontmost_app, without reading a
// browser's address or page area, which the session does not take.
std::optional<services::activity_tracker::CurrentApp> front_app_for_tracker(platform::Platform& platform);

}  // namespace tamrix::event_loops

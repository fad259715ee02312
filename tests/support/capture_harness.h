#pragma once
// The capture threads running for real over a TestApp: the app observer
// reading the FakePlatform, the forwarding and focus observer threads, and
// the polling loop, whose passes the test releases one by one (each pass
// moves the manual clock on by its one-second sleep).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "event_loops/app_observer.h"
#include "event_loops/focus_events.h"
#include "event_loops/input_flush.h"
#include "support/clock.h"
#include "support/test_state.h"

namespace tamrix::testkit {

// 2024-03-04 (a Monday) 08:00 in Europe/Berlin.
inline constexpr int64_t kMorning = 1'709'535'600'000;

class CaptureHarness {
 public:
  // `desktop` sets up what the desktop shows before capture starts; an
  // application in front then is capture's first event.
  explicit CaptureHarness(int64_t start_ms = kMorning, const std::function<void(FakePlatform&)>& desktop = {});
  ~CaptureHarness();
  CaptureHarness(const CaptureHarness&) = delete;
  CaptureHarness& operator=(const CaptureHarness&) = delete;

  AppState& state() { return *app.state; }

  // Starts the tracker as the auto-start thread does.
  void start_tracker();
  // An event straight into the first queue, as an observer sends it.
  void send(event_loops::FocusEvent event);
  // A desktop change for the app observer; it must yield one event.
  void post(platform::Change change);
  // Waits until every event sent or posted so far, and every one the
  // observer was told to make of its own, has been handled.
  void settle();
  // The observer will make `n` events of its own (a clock jump's end of
  // what was open and its new start): settle() waits for them too.
  void expect_observer_events(int n) { expected_ += n; }
  // Releases `n` polling passes and waits until they have slept.
  void run_passes(int n);
  void advance(int64_t ms) { clock->advance(ms); }
  // Write transactions committed on any database of this process so far.
  static uint64_t commits();

  std::shared_ptr<support::ManualClock> clock;
  TestApp app;
  event_loops::ObserverCaches caches;
  std::shared_ptr<event_loops::InputBaselines> baselines = std::make_shared<event_loops::InputBaselines>();

 private:
  void gated_sleep(std::chrono::milliseconds duration);

  std::unique_ptr<event_loops::ObserverSenderSlot> slot_ = std::make_unique<event_loops::ObserverSenderSlot>();
  std::shared_ptr<std::atomic<uint64_t>> handled_ = std::make_shared<std::atomic<uint64_t>>(0);
  uint64_t expected_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  int permits_ = 0;
  int passes_slept_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// Shorthands for scripted events.
event_loops::FocusEvent app_switch(std::string bundle_id, std::string name, std::optional<std::string> title = {},
                                   std::optional<std::string> url = {});
event_loops::FocusEvent title_change(std::string bundle_id, std::string name, std::optional<std::string> title,
                                     std::optional<std::string> url = {});
// The desktop's change for `post` when application `name` comes to the front.
platform::Change activated(std::string name, std::string bundle_id, int64_t pid);

}  // namespace tamrix::testkit

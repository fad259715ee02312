#pragma once
// The clock of capture: what must happen while nothing changes, once per
// second. A pass: forget quit applications (every 300th), bring the open
// sessions' end times up to date and check the usage limit (every 10th,
// skipped while a pomodoro runs, has a break or awaits dismissal), close the
// session of the program itself when it is in front, keep the input monitor
// running and record the new key and click counts, advance the pomodoro,
// check idleness (every 5th) and break reminders, then sleep a second.
//
// A pass whose limit step is skipped ends at once and the next one follows
// without a sleep. A failing pass (no pooled connection) ends with an ERROR
// line; the loop goes on.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "event_loops/app_observer.h"
#include "event_loops/input_flush.h"
#include "lib/forward.h"

namespace tamrix::event_loops {

// The program itself: any identity containing "tamrix", or the shell's
// development identity.
bool is_own_bundle_id(std::string_view bundle_id);

class PollingLoop {
 public:
  PollingLoop(shell::Shell& shell, platform::Platform& platform, AppState& state,
              std::shared_ptr<InputBaselines> baselines, CurrentAppCache& current_app)
      : shell_(shell), platform_(platform), state_(state), baselines_(std::move(baselines)), current_app_(current_app) {}

  enum class PassEnd { Slept, Cut, Stopped };

  // One pass; `sleep` is called with one second at its end. Throws what a
  // step could not handle (a missing pooled connection).
  PassEnd run_pass(const std::shared_ptr<std::atomic<bool>>& stop,
                   const std::function<void(std::chrono::milliseconds)>& sleep);

 private:
  bool run_steps();  // false: cut at the limit step
  bool limit_step();  // false: skipped for the pomodoro
  void own_app_in_front(bool had_app);
  void keep_monitor_running();
  void flush_and_report();

  shell::Shell& shell_;
  platform::Platform& platform_;
  AppState& state_;
  std::shared_ptr<InputBaselines> baselines_;
  CurrentAppCache& current_app_;
  uint32_t cleanup_counter_ = 0;
  uint32_t limit_check_counter_ = 0;
  uint32_t idle_check_counter_ = 0;
  bool resume_after_limit_ = false;  // the previous pass was cut at its limit step
  bool restart_failed_ = false;      // the monitor's last restart failed; said once
};

// The thread body: passes until `stop` (when given) is found set.
void run_polling_loop(PollingLoop& loop, std::shared_ptr<std::atomic<bool>> stop,
                      std::function<void(std::chrono::milliseconds)> sleep);

}  // namespace tamrix::event_loops

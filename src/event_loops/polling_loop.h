#pragma once
// The clock of capture: what must happen while nothing changes. A pass:
// forget quit applications (every 300 s), bring the open sessions' end times
// up to date and check the usage limit (every 10 s, skipped while a pomodoro
// runs, has a break or awaits dismissal), close the session of the program
// itself when it is in front, keep the input monitor running and record the
// new key and click counts, advance the pomodoro, check idleness (every 5 s,
// or when the desktop's idle alarm goes off where it has one) and break
// reminders, then sleep until the next pass is due.
//
// Passes come every second only while something needs one: input counted
// with the main window shown (its page reads the counts), a pomodoro
// counting down, break reminders on, changes the database has not taken yet,
// an input monitor that will not start. Otherwise the loop sleeps until its
// next timed step and records the input counts there (a switch records them
// anyway); a pomodoro's change, the main window's showing or, while it is
// shown, the first key or click counted ends the sleep
// (AppState::polling_wake). The pomodoro counts one second a second
// however often the loop passes. A pass that finds the wall clock moved apart
// from the time that passed (a clock the desktop did not say was set)
// interrupts the observer's wait, which ends what was open at the jump, and
// leaves the rows' end times until then.
//
// A pass whose limit step is skipped ends at once and the next one follows
// without a sleep. A failing pass (no pooled connection) ends with an ERROR
// line; the loop goes on.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "event_loops/app_observer.h"
#include "event_loops/input_flush.h"
#include "lib/forward.h"
#include "support/clock_jump.h"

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

  // One pass; `sleep` is called at its end with the time until the next
  // one is due. Throws what a step could not handle (a missing pooled
  // connection).
  PassEnd run_pass(const std::shared_ptr<std::atomic<bool>>& stop,
                   const std::function<void(std::chrono::milliseconds)>& sleep);

 private:
  // A step every `period_ms` of the loop's sleeps, the first one
  // `period_ms` - 1 s after the loop's first pass.
  struct Every {
    int64_t period_ms;
    std::optional<int64_t> next_ms;
    bool due(int64_t now);
    void again(int64_t now, int64_t in_ms) { next_ms = now + in_ms; }
  };

  bool run_steps(int64_t now);  // false: cut at the limit step
  bool limit_step();  // false: skipped for the pomodoro
  void own_app_in_front(bool had_app);
  void keep_monitor_running();
  bool flush_and_report();  // false: nothing counted
  void watch_input();
  void pomodoro_step(int64_t now);
  void idle_step(int64_t now);
  bool every_second();
  std::chrono::milliseconds until_next_pass(int64_t now);

  shell::Shell& shell_;
  platform::Platform& platform_;
  AppState& state_;
  std::shared_ptr<InputBaselines> baselines_;
  CurrentAppCache& current_app_;
  Every cleanup_{300'000, {}}, limit_{10'000, {}}, idle_{5'000, {}};
  support::ClockJumpWatch clock_;
  // The idle threshold the desktop's alarms watch, once asked; with them
  // the idle check runs only when one went off.
  std::optional<int64_t> idle_watched_;
  bool idle_alarms_ = false;
  bool idle_asked_ = true;  // the idle check is timed
  std::shared_ptr<std::atomic<bool>> idle_alarm_ = std::make_shared<std::atomic<bool>>(false);
  // The time the loop has slept, which its steps are timed by: a pass's own
  // work and time that passed while it ran do not move them on.
  int64_t slept_ms_ = 0;
  std::optional<int64_t> next_tick_ms_;  // the pomodoro's next second
  bool counting_ = false;  // the pomodoro counted down at the last pass
  bool counted_ = false;   // the last pass recorded input
  // The desktop tells of the next count (or counts nothing): shown, quiet
  // passes need not follow every second.
  bool input_watched_ = false;
  std::optional<std::string> ticked_status_;  // the status the last tick left
  bool restart_failed_ = false;      // the monitor's last restart failed; said once
};

// The thread body: passes until `stop` (when given) is found set.
void run_polling_loop(PollingLoop& loop, std::shared_ptr<std::atomic<bool>> stop,
                      std::function<void(std::chrono::milliseconds)> sleep);

}  // namespace tamrix::event_loops

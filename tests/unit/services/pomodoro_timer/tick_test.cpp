#include <gtest/gtest.h>

#include "lib/app_state.h"
#include "services/pomodoro_timer/tick.h"
#include "unit/services/pomodoro_timer/pomodoro_kit.h"

using namespace tamrix;
using namespace tamrix::testkit::pomodoro;
namespace timer = tamrix::services::pomodoro_timer;

namespace {

constexpr int64_t kStart = 1'718'000'000'000;  // 2024-06-10, a Monday

int count(const std::vector<std::string>& names, const std::string& name) {
  return static_cast<int>(std::count(names.begin(), names.end(), name));
}

TEST(PomodoroTick, FullRunChangesEachPhaseOnTheRunAfterItsLastSecond) {
  // Focus 2 s, short break 1 s, long break 3 s, long break after 2 sessions.
  ClockScope clock(kStart);
  testkit::TestApp app;
  ASSERT_TRUE(app.call("pomodoro_start", {{"input",
                                           {{"durationSeconds", 2},
                                            {"breakSeconds", 1},
                                            {"longBreakSeconds", 3},
                                            {"sessionsBeforeLongBreak", 2},
                                            {"allowedTargets", Json::array()}}}})
                  .is_ok());
  EXPECT_TRUE(app.shell.emitted().empty()) << "start leaves the first push to the tick";

  struct Run {
    const char* status;
    uint64_t remaining;
  };
  // Each phase of length L counts L runs down and changes on run L + 1.
  const Run expected[] = {
      {"running", 1}, {"running", 0}, {"break", 1},   // run 3: focus 1 ends
      {"break", 0},   {"running", 2},                 // run 5: short break ends
      {"running", 1}, {"running", 0}, {"break", 3},   // run 8: focus 2 ends, long break
      {"break", 2},   {"break", 1},   {"break", 0},   {"completed", 0},  // run 12
      {"completed", 0},
  };
  int run = 0;
  for (const auto& e : expected) {
    ++run;
    clock.advance_seconds(1);
    timer::tick(app.state->pomodoro_timer, app.state->sessions->changes(), *app.state->capture_pool, app.state->categories, app.shell, nullptr);
    const auto s = app.state->pomodoro_timer.snapshot().state;
    EXPECT_EQ(s.status, e.status) << "run " << run;
    EXPECT_EQ(s.remaining_seconds, e.remaining) << "run " << run;
    if (run == 8) {
      EXPECT_TRUE(s.is_long_break) << "the second focus reaches sessionsBeforeLongBreak";
    }
  }

  const auto s = app.state->pomodoro_timer.snapshot().state;
  EXPECT_EQ(s.completed_sessions, 2u);
  EXPECT_EQ(s.current_session_number, 2u);
  EXPECT_EQ(s.total_focus_seconds_spent, 4u);
  EXPECT_EQ(s.total_break_seconds_spent, 4u);

  EXPECT_EQ(app.shell.tray_titles(),
            (std::vector<std::string>{"🎯 00:01", "🎯 00:00", "☕ 00:01", "☕ 00:00", "🎯 00:02", "🎯 00:01", "🎯 00:00",
                                      "🌴 00:03", "🌴 00:02", "🌴 00:01", "🌴 00:00", "🎉 Done!", "🎉 Done!"}));

  // One status push per run while a phase counts down, none once completed.
  const auto names = app.shell.emitted_names();
  EXPECT_EQ(count(names, "pomodoro:statusChanged"), 12);
  EXPECT_EQ(count(names, "pomodoro:blocked"), 3) << "two break screens and the completion screen";
  const auto emitted = app.shell.emitted();
  EXPECT_EQ(emitted.back().payload, (Json{{"appName", "Completed"},
                                          {"bundleId", ""},
                                          {"isLongBreak", false},
                                          {"remainingSeconds", 0},
                                          {"status", "completed"}}));
  auto overlay = app.shell.window("pomodoro-overlay");
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->spec.title, "Break Time") << "a shown overlay keeps the title it was built with";

  // Intervals complete with their configured length at the run that ended them.
  EXPECT_EQ(rows(app,
                 "SELECT type || '#' || sequence_number, status, planned_ms, actual_ms, "
                 "(start_time - " + std::to_string(kStart) + ") / 1000, (end_time - " + std::to_string(kStart) +
                     ") / 1000 FROM pomodoro_intervals ORDER BY id"),
            (std::vector<std::string>{"focus#1 completed 2000 2000 0 3", "short_break#1 completed 1000 1000 3 5",
                                      "focus#2 completed 2000 2000 5 8", "long_break#2 completed 3000 3000 8 12"}));
  EXPECT_EQ(sessions(app), (std::vector<std::string>{"1 running"})) << "a natural end waits for the dismiss";

  clock.advance_seconds(1);
  ASSERT_TRUE(app.call("pomodoro_dismiss").is_ok());
  EXPECT_EQ(rows(app, "SELECT status, completed_sessions, actual_focus_ms, actual_break_ms, end_time - " +
                          std::to_string(kStart) + " FROM pomodoro_sessions"),
            (std::vector<std::string>{"completed 2 4000 4000 14000"}));

  // Idle runs close an overlay left open.
  EXPECT_FALSE(app.shell.window("pomodoro-overlay")) << "dismiss closes the overlay";
  app.shell.add_window("pomodoro-overlay", false);
  timer::tick(app.state->pomodoro_timer, app.state->sessions->changes(), *app.state->capture_pool, app.state->categories, app.shell, nullptr);
  EXPECT_FALSE(app.shell.window("pomodoro-overlay"));
  EXPECT_EQ(app.shell.tray_titles().back(), "");
}

TEST(PomodoroTick, PhasesRunWithoutASessionRowAndPausedTimerStandsStill) {
  ClockScope clock(kStart);
  testkit::TestApp app;
  // A start whose rows cannot be written runs all the same; they wait.
  exec(app, "DROP TABLE pomodoro_app_sessions; DROP TABLE pomodoro_intervals; DROP TABLE pomodoro_sessions");
  ASSERT_TRUE(app.call("pomodoro_start", {{"input", {{"durationSeconds", 0}, {"allowedTargets", Json::array()}}}})
                  .is_ok());
  EXPECT_TRUE(app.state->sessions->changes().waiting());
  timer::tick(app.state->pomodoro_timer, app.state->sessions->changes(), *app.state->capture_pool, app.state->categories, app.shell, nullptr);
  EXPECT_EQ(app.state->pomodoro_timer.snapshot().state.status, "break") << "a 0 s phase ends on the first run";

  ASSERT_TRUE(app.call("pomodoro_skip_break").is_ok());
  ASSERT_TRUE(app.call("pomodoro_start", {{"input", {{"durationSeconds", 60}, {"allowedTargets", Json::array()}}}})
                  .is_ok());
  timer::tick(app.state->pomodoro_timer, app.state->sessions->changes(), *app.state->capture_pool, app.state->categories, app.shell, nullptr);
  ASSERT_TRUE(app.call("pomodoro_pause").is_ok());
  const size_t events = app.shell.emitted().size();
  for (int i = 0; i < 3; ++i) timer::tick(app.state->pomodoro_timer, app.state->sessions->changes(), *app.state->capture_pool, app.state->categories, app.shell, nullptr);
  const auto s = app.state->pomodoro_timer.snapshot().state;
  EXPECT_EQ(s.remaining_seconds, 59u);
  EXPECT_EQ(app.shell.emitted().size(), events) << "no push while paused";
  EXPECT_EQ(app.shell.tray_titles().back(), "");
}

TEST(PomodoroTick, TrayCountdownFormat) {
  EXPECT_EQ(timer::countdown_text(1499), "24:59");
  EXPECT_EQ(timer::countdown_text(5), "00:05");
  EXPECT_EQ(timer::countdown_text(6000), "100:00");
  EXPECT_EQ(timer::tray_title("break", 300, false), "☕ 05:00");
  EXPECT_EQ(timer::tray_title("Running", 1, false), std::nullopt) << "an unknown status leaves the title";
}

}  // namespace

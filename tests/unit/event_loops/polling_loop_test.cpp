#include "event_loops/app_observer.h"
#include "event_loops/polling_loop.h"

#include <gtest/gtest.h>

#include "lib/app_state.h"
#include "services/activity_tracker/sessions.h"
#include "shell/windows.h"
#include "support/capture_rows.h"
#include "support/clock.h"
#include "support/log.h"
#include "support/test_state.h"

namespace tamrix::event_loops {
namespace {

class Polling : public ::testing::Test {
 protected:
  void SetUp() override {
    support::set_clock(clock);
    *app.state->input_monitor.write() =
        std::make_unique<services::input_monitor::PlatformInputMonitor>(&app.platform);
    app.platform.set_front(platform::Application{"Firefox", "org.mozilla.firefox", 3, {}});
    app.state->sessions->start(services::activity_tracker::get_running_apps(app.platform), event_loops::front_app_for_tracker(app.platform));
  }
  void TearDown() override { support::set_clock(std::make_shared<support::SystemClock>()); }

  // Runs `n` passes; answers how many of them slept.
  int passes(int n) {
    int slept = 0;
    for (int i = 0; i < n; ++i)
      if (loop.run_pass(nullptr, [&](std::chrono::milliseconds d) {
            ++slept;
            clock->advance(d.count());
          }) == PollingLoop::PassEnd::Slept) {
      }
    return slept;
  }

  std::shared_ptr<support::ManualClock> clock = std::make_shared<support::ManualClock>(1'709'535'600'000, 1'000'000);
  testkit::TestApp app;
  CurrentAppCache cache;
  PollingLoop loop{app.shell, app.platform, *app.state, std::make_shared<InputBaselines>(), cache};

  bool limit_firefox_to_nothing() {
    return app
        .call("goals_create", {{"input",
                                {{"name", "No more"},
                                 {"type", "limit"},
                                 {"targetType", "app"},
                                 {"targetValue", "org.mozilla.firefox"},
                                 {"targetDisplayName", "Firefox"},
                                 {"limitMs", 0},
                                 {"period", "daily"}}}})
        .is_ok();
  }
};

TEST_F(Polling, EveryTenthPassWritesTheSessionAndBlocksOverTheLimit) {
  ASSERT_TRUE(limit_firefox_to_nothing());
  EXPECT_EQ(passes(9), 9);
  EXPECT_EQ(testkit::session_rows(*app.state).at(0).duration_ms, 0);
  EXPECT_FALSE(app.shell.window(shell::kLimitOverlay));
  passes(1);
  EXPECT_EQ(testkit::session_rows(*app.state).at(0).duration_ms, 9000);
  ASSERT_TRUE(app.shell.window(shell::kLimitOverlay));
  EXPECT_TRUE(app.shell.window(shell::kLimitOverlay)->visible);
  EXPECT_TRUE(app.state->blocking.limit_block().has_value());
  const auto names = app.shell.emitted_names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "limit:blocked"), 1);
}

TEST_F(Polling, RunningPomodoroCutsTheLimitPassShort) {
  app.state->pomodoro_timer.write()->state.status = "break";
  log::Capture logs;
  // Pass 10 is cut: no sleep, and the next pass follows at once.
  EXPECT_EQ(passes(11), 10);
  EXPECT_TRUE(logs.contains("Skipping limit check - pomodoro is actively blocking"));
  EXPECT_EQ(testkit::session_rows(*app.state).at(0).duration_ms, 0);
}

TEST_F(Polling, ProgramInFrontClosesTheSessionAfterRecordingItsInput) {
  app.platform.add_input(3, 1);
  cache.set({"com.tamrix.app", "Tamrix", 0});
  passes(1);
  EXPECT_FALSE(app.state->sessions->snapshot().activity.current_app);
  const auto events = testkit::event_rows(*app.state);
  ASSERT_EQ(events.size(), 4u);  // activated, keystroke, click, deactivated
  EXPECT_EQ(events[1].metadata, R"({"count":3})");
  EXPECT_EQ(events[1].app_name, "Firefox");
  const auto names = app.shell.emitted_names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "activity:input"), 0);
}

TEST_F(Polling, ARefusedInputMonitorIsReportedOnceARefusalNotEveryPass) {
  // Without an X display it logged about four ERROR lines a second for ever.
  app.platform.set_permitted(false);
  log::Capture logs("warn");
  // The monitor's and the loop's own lines (the permission check says its
  // refusal once per process state, see the permission commands).
  const auto said = [&logs] {
    auto lines = logs.lines();
    std::erase_if(lines, [](const std::string& l) { return l.find("platform::permissions") != std::string::npos; });
    return lines;
  };
  passes(5);
  EXPECT_EQ(said().size(), 3u) << testing::PrintToString(said());
  app.platform.set_permitted(true);
  passes(1);
  app.platform.set_permitted(false);
  (*app.state->input_monitor.write())->stop();
  passes(3);
  EXPECT_EQ(said().size(), 6u) << "a new refusal after a start is news again";
}

TEST_F(Polling, InputIsFlushedOncePerPassAndTheMonitorKeptRunning) {
  app.platform.set_permitted(false);
  log::Capture logs;
  passes(1);
  EXPECT_TRUE(logs.contains("Failed to restart input monitor: Accessibility permission required for input monitoring"));
  app.platform.set_permitted(true);
  app.platform.add_input(10, 0);  // counted before the start: not this session's
  passes(1);
  EXPECT_TRUE(logs.contains("Input monitor restarted successfully"));
  app.platform.add_input(4, 2);
  app.state->settings.write()->track_mouse_clicks = false;
  passes(1);
  const auto events = testkit::event_rows(*app.state);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].type, "keystroke");
  EXPECT_EQ(events[1].metadata, R"({"count":4})");
  const auto pushes = app.shell.emitted();
  ASSERT_GE(pushes.size(), 2u);
  EXPECT_EQ(pushes[pushes.size() - 2].event, "activity:input");
  EXPECT_EQ(pushes[pushes.size() - 2].payload["keystrokes"], 4);
  EXPECT_EQ(pushes[pushes.size() - 2].payload["clicks"], 2);
  EXPECT_EQ(pushes.back().event, "activity:update");
}

TEST_F(Polling, CountersRunCleanupIdleAndLimitInTheirOwnPasses) {
  app.platform.set_running({platform::Application{"Firefox", "org.mozilla.firefox", 3, {}}});
  app.state->sessions->arrange([&](auto parts) {
    auto* tracker = &parts.activity;
    tracker->running_apps["com.gone.App"] = {};
    tracker->running_apps["org.mozilla.firefox"] = {};
  });
  app.platform.set_idle_ms(app.state->settings.read()->idle_timeout_ms);
  log::Capture logs;
  passes(4);
  EXPECT_FALSE(*app.state->is_idle.read());
  EXPECT_FALSE(logs.contains("Limit check: app="));
  passes(1);  // pass 5
  EXPECT_TRUE(*app.state->is_idle.read());
  passes(5);  // pass 10
  EXPECT_TRUE(logs.contains("Limit check: app="));
  passes(289);
  EXPECT_TRUE(app.state->sessions->snapshot().activity.running_apps.count("com.gone.App"));
  passes(1);  // pass 300
  EXPECT_FALSE(app.state->sessions->snapshot().activity.running_apps.count("com.gone.App"));
  EXPECT_TRUE(app.state->sessions->snapshot().activity.running_apps.count("org.mozilla.firefox"));
}

TEST_F(Polling, LimitStepChecksOnlyATrackedApplicationOfAnotherProgram) {
  struct Case {
    std::optional<services::activity_tracker::CurrentApp> app;
    const char* line;
    bool checked;
  };
  const std::vector<Case> cases = {
      {std::nullopt, "Limit check: app=None, sub_app=None, sub_session_id=None", false},
      {services::activity_tracker::CurrentApp{"Tamrix", "dev.tamrix.x", 0, {}, {}},
       "Limit check: app=Some(\"dev.tamrix.x\")", false},
      {services::activity_tracker::CurrentApp{"Firefox", "org.mozilla.firefox", 0, {}, {}},
       "Limit check result for org.mozilla.firefox: None", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    app.state->sessions->arrange([&](auto parts) {
      auto* tracker = &parts.activity;
      tracker->current_app = c.app;
      tracker->sub_app.reset();
      tracker->current_sub_session_id.reset();
    });
    log::Capture logs;
    passes(10);
    EXPECT_TRUE(logs.contains(c.line));
    EXPECT_EQ(logs.contains("=== BLOCKING CHECK START ==="), c.checked);
  }
}

TEST_F(Polling, BlockedApplicationGetsItsOverlayBackButAVisibleOneIsLeftAlone) {
  ASSERT_TRUE(limit_firefox_to_nothing());
  passes(10);
  ASSERT_TRUE(app.shell.window(shell::kLimitOverlay)->visible);
  {
    log::Capture logs;
    passes(10);  // still visible: the block is pushed again, the window untouched
    EXPECT_FALSE(logs.contains("Showing limit overlay for"));
  }
  app.shell.set_visible(shell::kLimitOverlay, false);
  {
    log::Capture logs;
    passes(10);
    EXPECT_TRUE(logs.contains("Showing limit overlay for No more"));
  }
  EXPECT_TRUE(app.shell.window(shell::kLimitOverlay)->visible);
  auto lines = app.shell.intent_lines();
  std::erase(lines, "close pomodoro-overlay");  // the idle timer's, every pass
  EXPECT_EQ(lines, (std::vector<std::string>{"show limit-overlay maximized", "show limit-overlay maximized"}));
  const auto names = app.shell.emitted_names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "limit:blocked"), 3);
}

// Hidden, it passed every second for ever: the input counts, the idle
// pomodoro's tick, nothing that anyone read.
TEST_F(Polling, HiddenItSleepsUntilItsNextStepAndEverySecondOnlyWhileAPomodoroCounts) {
  app.state->window_shown = false;
  std::vector<int64_t> sleeps;
  const auto pass = [&](int64_t woken_after = -1) {
    loop.run_pass(nullptr, [&](std::chrono::milliseconds d) {
      sleeps.push_back(d.count());
      if (woken_after >= 0) app.state->polling_wake->wake();
      clock->advance(woken_after >= 0 ? woken_after : d.count());
    });
  };
  pass();
  app.platform.add_input(3, 0);
  pass();
  EXPECT_EQ(testkit::event_rows(*app.state).size(), 1u) << "no one reads the counts yet";
  pass();
  // The idle check at 4 s, the limit step with the input at 9 s, idle at 14 s.
  EXPECT_EQ(sleeps, (std::vector<int64_t>{4000, 5000, 5000}));
  EXPECT_EQ(testkit::event_rows(*app.state).size(), 2u);  // activated, keystroke

  ASSERT_TRUE(app.call("pomodoro_start", {{"input", {{"durationSeconds", 60}, {"allowedTargets", Json::array()}}}})
                  .is_ok());
  EXPECT_TRUE(app.state->polling_wake->wait_for(std::chrono::milliseconds(0))) << "the start ends the sleep";
  sleeps.clear();
  pass(300);  // counts its first second, then woken early
  pass();     // not a second later: no count
  pass();
  EXPECT_EQ(sleeps, (std::vector<int64_t>{1000, 700, 1000}));
  EXPECT_EQ(app.state->pomodoro_timer.read()->state.remaining_seconds, 58u);
  ASSERT_TRUE(app.call("pomodoro_stop").is_ok());
  ASSERT_TRUE(app.call("pomodoro_dismiss").is_ok());
  sleeps.clear();
  pass();  // shows the end once
  EXPECT_GT(sleeps.back(), 1000);
}

// Shown, it passed every second for ever, though nothing was counted: the
// page's reads need the counts only as they grow.
TEST_F(Polling, ShownItPassesEverySecondOnlyWhileInputIsCountedAndTheFirstCountEndsTheSleep) {
  app.platform.set_input_watch(true);
  std::vector<int64_t> sleeps;
  const auto pass = [&](uint64_t keys_after_300_ms = 0) {
    loop.run_pass(nullptr, [&](std::chrono::milliseconds d) {
      sleeps.push_back(d.count());
      if (keys_after_300_ms == 0) return clock->advance(d.count());
      clock->advance(300);
      app.platform.add_input(keys_after_300_ms, 0);
    });
  };
  pass(2);
  EXPECT_TRUE(app.state->polling_wake->wait_for(std::chrono::milliseconds(0))) << "the keys end the sleep";
  pass();
  EXPECT_EQ(testkit::event_rows(*app.state).size(), 2u) << "recorded at once";  // activated, keystroke
  pass();
  // The idle check at 4 s; a second after the keys; back to the idle check.
  EXPECT_EQ(sleeps, (std::vector<int64_t>{4000, 1000, 2700}));
}

// Idle was asked every fifth second; the desktop's alarms tell when it
// begins and ends, at its moment.
TEST_F(Polling, WithTheDesktopsIdleAlarmsIdleIsCheckedWhenOneGoesOff) {
  app.state->window_shown = false;
  app.platform.set_idle_alarms(true);
  std::vector<int64_t> sleeps;
  const auto pass = [&](int64_t alarm_after = -1) {
    loop.run_pass(nullptr, [&](std::chrono::milliseconds d) {
      sleeps.push_back(d.count());
      if (alarm_after < 0) return clock->advance(d.count());
      clock->advance(alarm_after);
      app.platform.set_idle_ms(app.state->settings.read()->idle_timeout_ms);
      app.platform.idle_alarm();
    });
  };
  pass();
  pass(6'000);  // the limit step at 9 s; the alarm goes off 6 s into the next sleep
  EXPECT_EQ(sleeps, (std::vector<int64_t>{9000, 10000}));
  const int64_t went_idle = clock->now_ms() - app.state->settings.read()->idle_timeout_ms;
  pass();
  EXPECT_TRUE(*app.state->is_idle.read());
  EXPECT_EQ(app.state->sessions->snapshot().activity.idle_start, went_idle);
  EXPECT_EQ(sleeps.back(), 4000) << "the next limit step stays where it was";
}

// A wall clock set by hand while nothing changed went unnoticed until the
// next switch, and the pass's refresh credited the jump to the open row.
TEST_F(Polling, AClockJumpEndsTheObserversWaitAndIsNotRefreshedIntoTheRow) {
  passes(9);
  clock->set_now(clock->now_ms() + 3'600'000);
  passes(1);  // the limit step's pass
  EXPECT_EQ(app.platform.interrupts(), 1);
  EXPECT_EQ(testkit::session_rows(*app.state).at(0).duration_ms, 0);
  passes(1);
  EXPECT_EQ(app.platform.interrupts(), 1);
}

}  // namespace
}  // namespace tamrix::event_loops

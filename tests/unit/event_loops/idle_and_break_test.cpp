// The idle check and the break-reminder check, one call at a time on a
// manual clock, at the edges of their thresholds.
#include <gtest/gtest.h>

#include <algorithm>

#include "event_loops/app_observer.h"
#include "event_loops/break_reminder_check.h"
#include "event_loops/idle_detection.h"
#include "lib/app_state.h"
#include "services/activity_tracker/break_reminder.h"
#include "services/activity_tracker/sessions.h"
#include "support/capture_rows.h"
#include "support/clock.h"
#include "support/log.h"
#include "support/test_state.h"

namespace tamrix::event_loops {
namespace {

class IdleAndBreak : public ::testing::Test {
 protected:
  void SetUp() override {
    support::set_clock(clock);
    app.platform.set_front(platform::Application{"TextEdit", "com.apple.TextEdit", 3, {}});
    app.state->sessions->start(services::activity_tracker::get_running_apps(app.platform), event_loops::front_app_for_tracker(app.platform));
  }
  void TearDown() override { support::set_clock(std::make_shared<support::SystemClock>()); }

  std::shared_ptr<support::ManualClock> clock = std::make_shared<support::ManualClock>(1'709'535'600'000, 1'000'000);
  testkit::TestApp app;
};

TEST_F(IdleAndBreak, IdleNeedsAPositiveTimeoutAndReachingItCounts) {
  struct Case {
    int64_t timeout, idle_ms;
    bool goes_idle;
  };
  for (const auto& c : {Case{0, 1'000'000'000, false}, Case{-5, 1'000'000'000, false}, Case{300'000, 300'000, true},
                        Case{300'000, 299'999, false}}) {
    SCOPED_TRACE(testing::Message() << c.timeout << " / " << c.idle_ms);
    *app.state->is_idle.write() = false;
    app.state->settings.write()->idle_timeout_ms = c.timeout;
    app.platform.set_idle_ms(c.idle_ms);
    log::Capture logs;
    run_idle_check(*app.state, app.platform);
    EXPECT_EQ(*app.state->is_idle.read(), c.goes_idle);
    EXPECT_EQ(logs.contains("[IDLE]"), c.goes_idle);
    if (c.goes_idle) {
      EXPECT_EQ(app.state->sessions->snapshot().activity.idle_start, clock->now_ms() - c.idle_ms);
    }
  }
}

TEST_F(IdleAndBreak, ReturnRestartsTheTimerOnlyWhileTrackingAnApplication) {
  struct Case {
    bool tracking, has_app;
    const char* line;
  };
  app.state->settings.write()->idle_timeout_ms = 300'000;
  clock->advance(300'000);  // every last input lies inside the session
  int periods = 0;
  for (const auto& c : {Case{true, true, "[BREAK] Restarting timer after idle (user resumed)"},
                        Case{false, true, "[BREAK] NOT restarting timer: is_running=false, has_app=true"},
                        Case{true, false, "[BREAK] NOT restarting timer: is_running=true, has_app=false"}}) {
    SCOPED_TRACE(c.line);
    app.platform.set_idle_ms(300'000);
    run_idle_check(*app.state, app.platform);
    app.state->sessions->arrange([&](auto parts) {
      auto* tracker = &parts.activity;
      ASSERT_FALSE(tracker->break_reminder.start_time);
      tracker->is_tracking = c.tracking;
      if (!c.has_app) tracker->current_app.reset();
    });
    clock->advance(60'000);
    app.platform.set_idle_ms(0);
    log::Capture logs;
    run_idle_check(*app.state, app.platform);
    EXPECT_TRUE(logs.contains(c.line));
    EXPECT_EQ(app.state->sessions->snapshot().activity.break_reminder.start_time.has_value(), c.tracking && c.has_app);
    // The period is recorded whether or not the timer restarts.
    const auto idle = testkit::idle_rows(*app.state);
    ASSERT_EQ(idle.size(), static_cast<size_t>(++periods));
    EXPECT_EQ(idle.back().duration_ms, 360'000);
    EXPECT_FALSE(app.state->sessions->snapshot().activity.idle_start);
  }
}

// The start was back-dated to the last input even when that lay before the
// session began: a 25 s period on a 22 s session.
TEST_F(IdleAndBreak, AnIdlePeriodLiesWithinItsSession) {
  const int64_t t0 = clock->now_ms();  // the TextEdit session's start
  struct Case {
    const char* what;
    std::optional<int64_t> tab_start;  // a tab session in front, opened then
    int64_t idle_at, resume_at;        // the idle check's moments; idle 300 s at the first
    std::optional<std::pair<int64_t, int64_t>> period;
  };
  const Case cases[] = {
      {"last input inside the session", {}, t0 + 400'000, t0 + 460'000, {{t0 + 100'000, t0 + 460'000}}},
      {"last input before the session began", {}, t0 + 100'000, t0 + 130'000, {{t0, t0 + 130'000}}},
      {"last input before the tab opened", t0 + 200'000, t0 + 400'000, t0 + 410'000, {{t0 + 200'000, t0 + 410'000}}},
      {"the tab opened at the return", t0 + 410'000, t0 + 400'000, t0 + 410'000, {}},
  };
  app.state->settings.write()->idle_timeout_ms = 300'000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    app.state->get_connection()->execute("DELETE FROM session_idle_periods");
    std::optional<int64_t> tab;
    if (c.tab_start)
      app.state->sessions->arrange([&](auto parts) {
        tab = parts.changes.next_id("app_sessions");
        database::Change open;
        open.statements.push_back(services::activity_tracker::insert_sub_app_session(
            *tab, "browser_tab", "Google Chrome", "com.google.Chrome", *c.tab_start, "github.com", Json::object()));
        parts.changes.keep(std::move(open));
      });
    app.state->sessions->arrange([&](auto parts) { parts.activity.current_sub_session_id = tab; });
    clock->set_now(c.idle_at);
    app.platform.set_idle_ms(300'000);
    run_idle_check(*app.state, app.platform);
    clock->set_now(c.resume_at);
    app.platform.set_idle_ms(0);
    run_idle_check(*app.state, app.platform);
    const auto idle = testkit::idle_rows(*app.state);
    ASSERT_EQ(idle.size(), c.period ? 1u : 0u);
    if (!c.period) continue;
    EXPECT_EQ(idle[0].session_id, tab.value_or(app.state->sessions->snapshot().activity.current_session_id.value_or(0)));
    EXPECT_EQ(idle[0].start_time, c.period->first);
    EXPECT_EQ(idle[0].end_time, c.period->second);
    EXPECT_EQ(idle[0].duration_ms, c.period->second - c.period->first);
  }
}

// Idle from 2 s, a switch at 14 s with no input, back at 20 s: the period
// was recorded only from the switch, and the 12 s before it nowhere. The idle
// check runs every few passes, so the switch may be the first to see it.
TEST_F(IdleAndBreak, IdleAcrossASwitchIsSplitBetweenTheTwoSessions) {
  namespace at = services::activity_tracker;
  for (const bool checked_before_switch : {true, false}) {
    SCOPED_TRACE(checked_before_switch ? "the idle check saw it first" : "only the switch saw it");
    const int64_t t0 = clock->now_ms();
    ASSERT_TRUE(app.state->sessions->switch_to(at::CurrentApp{"TextEdit", "com.apple.TextEdit", 0, {}, {}}, t0));
    const int64_t text_edit = *app.state->sessions->snapshot().activity.current_session_id;
    const size_t before = testkit::idle_rows(*app.state).size();
    app.state->settings.write()->idle_timeout_ms = 8'000;
    if (checked_before_switch) {
      clock->set_now(t0 + 10'000);
      app.platform.set_idle_ms(8'000);
      run_idle_check(*app.state, app.platform);
      ASSERT_TRUE(*app.state->is_idle.read());
    }
    clock->set_now(t0 + 14'000);
    if (auto since = idle_start_at_switch(*app.state, 12'000, t0 + 14'000)) app.state->sessions->note_idle_start(*since);
    ASSERT_TRUE(app.state->sessions->switch_to(at::CurrentApp{"Code", "com.microsoft.VSCode", 0, {}, {}}, t0 + 14'000));
    const int64_t code = *app.state->sessions->snapshot().activity.current_session_id;
    clock->set_now(t0 + 20'000);
    app.platform.set_idle_ms(0);
    run_idle_check(*app.state, app.platform);

    const auto idle = testkit::idle_rows(*app.state);
    ASSERT_EQ(idle.size(), before + 2);
    EXPECT_EQ(idle[before].session_id, text_edit);
    EXPECT_EQ(idle[before].start_time, t0 + 2'000);
    EXPECT_EQ(idle[before].end_time, t0 + 14'000);
    EXPECT_EQ(idle[before + 1].session_id, code);
    EXPECT_EQ(idle[before + 1].start_time, t0 + 14'000);
    EXPECT_EQ(idle[before + 1].end_time, t0 + 20'000);

    // Back before the next switch: that one records nothing more, and a
    // switch made by the user's own input is no idle.
    clock->set_now(t0 + 30'000);
    EXPECT_EQ(idle_start_at_switch(*app.state, 0, t0 + 30'000), std::nullopt);
    ASSERT_TRUE(app.state->sessions->switch_to(at::CurrentApp{"TextEdit", "com.apple.TextEdit", 0, {}, {}}, t0 + 30'000));
    EXPECT_EQ(testkit::idle_rows(*app.state).size(), before + 2);
    clock->set_now(t0 + 40'000);
  }
}

// The break timer ran on the wall clock: a night asleep, or a clock set an
// hour on, was an hour of work and a reminder at once.
TEST_F(IdleAndBreak, AMovedWallClockIsNoTimeWorked) {
  app.state->settings.write()->break_reminder_ms = 30 * 60'000;
  app.state->sessions->arrange([&](auto parts) {
    auto* tracker = &parts.activity;
    services::activity_tracker::reset_break_timer(tracker->break_reminder);
    services::activity_tracker::start_break_timer(tracker->break_reminder);
  });
  clock->set_now(clock->now_ms() + 3'600'000);
  run_break_reminder_check(*app.state, app.shell);
  EXPECT_TRUE(app.shell.notifications().empty());
  clock->advance(30 * 60'000);
  run_break_reminder_check(*app.state, app.shell);
  EXPECT_EQ(app.shell.notifications().size(), 1u);
}

TEST_F(IdleAndBreak, RemindersSpeakOfWholeMinutesOfTheInterval) {
  struct Case {
    int64_t interval_ms;
    bool has_app;
    std::vector<std::string> bodies;  // after one interval of work, then after two
  };
  const std::vector<Case> cases = {
      {0, true, {}},
      {30'000, true,
       {"You've been using TextEdit for 0 minutes. Take a moment to rest your eyes and stretch!",
        "You've been using TextEdit for 0 minutes without a break. Your eyes and body need rest!"}},
      {90'000, false,
       {"You've been using an app for 1 minute. Take a moment to rest your eyes and stretch!",
        "You've been using an app for 2 minutes without a break. Your eyes and body need rest!"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.interval_ms);
    const size_t before = app.shell.notifications().size();
    const auto posted = [&] { return app.shell.notifications().size() - before; };
    app.state->settings.write()->break_reminder_ms = c.interval_ms;
    app.state->sessions->arrange([&](auto parts) {
      auto* tracker = &parts.activity;
      services::activity_tracker::reset_break_timer(tracker->break_reminder);
      services::activity_tracker::start_break_timer(tracker->break_reminder);
      if (!c.has_app) tracker->current_app.reset();
    });
    log::Capture logs;
    const int64_t step = c.interval_ms > 0 ? c.interval_ms : 60'000;
    for (size_t interval = 1; interval <= 2; ++interval) {
      clock->advance(step - 1000);
      run_break_reminder_check(*app.state, app.shell);
      EXPECT_EQ(posted(), std::min(interval - 1, c.bodies.size()));  // a second short: not yet due
      clock->advance(1000);
      run_break_reminder_check(*app.state, app.shell);
    }
    const auto notes = app.shell.notifications();
    ASSERT_EQ(posted(), c.bodies.size());
    for (size_t i = 0; i < c.bodies.size(); ++i) {
      EXPECT_EQ(notes[before + i].title, i == 0 ? "Time for a Break!" : "Still Working? Take a Break!");
      EXPECT_EQ(notes[before + i].body, c.bodies[i]);
    }
    EXPECT_EQ(logs.contains("[BREAK] should_notify"), c.interval_ms > 0);
  }
}

// The success line was written whatever the desktop answered: a reminder no
// daemon took was logged as sent.
TEST_F(IdleAndBreak, AReminderTheDesktopRefusedIsNotLoggedAsSent) {
  app.state->settings.write()->break_reminder_ms = 60'000;
  app.state->sessions->arrange([&](auto parts) {
    services::activity_tracker::reset_break_timer(parts.activity.break_reminder);
    services::activity_tracker::start_break_timer(parts.activity.break_reminder);
  });
  app.shell.notify_result = "Could not connect: No such file or directory";
  log::Capture logs;
  clock->advance(60'000);
  run_break_reminder_check(*app.state, app.shell);
  ASSERT_EQ(app.shell.notifications().size(), 1u);
  EXPECT_TRUE(logs.contains("Failed to show break notification #1: Could not connect: No such file or directory"));
  EXPECT_FALSE(logs.contains("Notification #1 sent"));
}

}  // namespace
}  // namespace tamrix::event_loops

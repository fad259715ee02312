// tracker_clear_data: all tracked rows or none, and capture records on
// without a gap when the clear comes while a session is open.
#include <gtest/gtest.h>

#include <map>

#include "lib/app_state.h"
#include "support/capture_harness.h"
#include "support/capture_rows.h"
#include "support/report_fixture.h"

namespace tamrix {
namespace {

using testkit::app_switch;
using testkit::CaptureHarness;

const char* const kTables[] = {"session_idle_periods", "pomodoro_app_sessions", "pomodoro_intervals",
                               "pomodoro_sessions",    "activity_events",       "app_sessions",
                               "goal_notifications",   "goal_extensions",       "goal_rest_days",
                               "goals",                "app_categories",        "pomodoro_custom_apps"};

void exec(AppState& state, const std::string& sql) {
  auto conn = state.get_connection();
  conn->execute(sql);
}

std::map<std::string, int64_t> row_counts(AppState& state) {
  std::map<std::string, int64_t> counts;
  auto conn = state.get_connection();
  for (const char* table : kTables) {
    auto st = conn->prepare(std::string("SELECT COUNT(*) FROM ") + table);
    st.executeStep();
    counts[table] = st.getColumn(0).getInt64();
  }
  return counts;
}

// A goal with its history, a pomodoro linked to session 1, an override and a
// custom pomodoro application: one row in every table the clear looks at.
void seed_goal_and_pomodoro_rows(AppState& state) {
  exec(state, R"(
    INSERT INTO goals (id, name, type, target_type, target_value, target_display_name, limit_ms, period,
                       created_at, updated_at)
      VALUES (1, 'Less video', 'limit', 'app', 'com.google.Chrome', 'Chrome', 60000, 'daily', 0, 0);
    INSERT INTO goal_notifications (goal_id, percentage, notified_at, period_start) VALUES (1, 80, 0, '2024-03-04');
    INSERT INTO goal_extensions (goal_id, period_start, extended_at) VALUES (1, '2024-03-04', 0);
    INSERT INTO goal_rest_days (goal_id, date, created_at) VALUES (1, '2024-03-04', 0);
    INSERT INTO pomodoro_sessions (id, start_time, planned_focus_ms, planned_break_ms, planned_long_break_ms,
                                   status, allowed_targets, date, created_at)
      VALUES (1, 0, 1500000, 300000, 900000, 'completed', '[]', '2024-03-04', 0);
    INSERT INTO pomodoro_intervals (pomodoro_session_id, type, sequence_number, planned_ms, start_time, status)
      VALUES (1, 'focus', 1, 1500000, 0, 'completed');
    INSERT INTO pomodoro_app_sessions (pomodoro_session_id, app_session_id) VALUES (1, 1);
    INSERT INTO app_categories (bundle_id, app_name, category, updated_at) VALUES ('com.apple.Notes', 'Notes', 'Other', 0);
    INSERT INTO pomodoro_custom_apps (bundle_id, app_name, created_at) VALUES ('com.apple.Notes', 'Notes', 0);
  )");
}

TEST(ClearData, ClearsTrackedRowsWhileOpenSessionsGoOnRecording) {
  CaptureHarness h;
  h.start_tracker();
  h.send(app_switch("com.google.Chrome", "Chrome", "A - Google Chrome", "https://docs.rs/a"));
  h.settle();
  seed_goal_and_pomodoro_rows(h.state());
  testkit::ReportRows(h.state()).idle(1, testkit::kMorning, testkit::kMorning + 1000, 1000);
  h.advance(5000);
  h.app.platform.add_input(3, 1);
  h.run_passes(1);
  ASSERT_GT(row_counts(h.state())["activity_events"], 0);

  const int64_t cleared_at = h.clock->now_ms();
  const auto reply = h.app.call("tracker_clear_data");
  ASSERT_TRUE(reply.is_ok()) << reply.error();
  EXPECT_EQ(reply.value(), true);

  auto counts = row_counts(h.state());
  for (const char* table : {"session_idle_periods", "pomodoro_app_sessions", "pomodoro_intervals", "pomodoro_sessions",
                            "activity_events", "goal_notifications", "goal_extensions", "goal_rest_days"})
    EXPECT_EQ(counts[table], 0) << table;
  for (const char* kept : {"goals", "app_categories", "pomodoro_custom_apps"}) EXPECT_EQ(counts[kept], 1) << kept;

  // The application in front and its tab are open again from the clear on.
  auto sessions = testkit::session_rows(h.state());
  ASSERT_EQ(sessions.size(), 2u);
  for (const auto& s : sessions) EXPECT_EQ(s.start_time, cleared_at) << s.session_type;
  const int64_t tab_id = testkit::session_rows(h.state(), "browser_tab").at(0).id;
  EXPECT_EQ(testkit::session_rows(h.state(), "browser_tab").at(0).sub_app, "docs.rs");
  EXPECT_EQ(h.state().sessions->snapshot().activity.current_sub_session_id, tab_id);

  // Counts after the clear name the reopened tab; leaving closes both rows.
  h.app.platform.add_input(4, 2);
  h.run_passes(1);
  h.advance(2000);
  h.send(app_switch("com.apple.TextEdit", "TextEdit"));
  h.settle();
  const int64_t left_at = h.clock->now_ms();
  const auto events = testkit::event_rows(h.state());
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0].type, "keystroke");
  EXPECT_EQ(events[0].session_id, tab_id);
  EXPECT_EQ(events[0].metadata, R"({"count":4})");
  for (const auto& s : testkit::session_rows(h.state())) {
    if (s.app_name == "TextEdit") continue;
    EXPECT_EQ(s.end_time, left_at) << s.session_type;
    EXPECT_EQ(s.duration_ms, left_at - cleared_at) << s.session_type;
  }
}

TEST(ClearData, FailurePartWayLeavesEveryRow) {
  testkit::TestApp app;
  testkit::seed_report_fixture(*app.state);
  seed_goal_and_pomodoro_rows(*app.state);
  testkit::ReportRows(*app.state).idle(1, 0, 1000, 1000);
  const auto before = row_counts(*app.state);
  // The sixth delete fails, after the events and pomodoro rows are gone.
  exec(*app.state,
       "CREATE TRIGGER refuse BEFORE DELETE ON app_sessions BEGIN SELECT RAISE(ABORT, 'injected'); END");

  const auto reply = app.call("tracker_clear_data");
  ASSERT_FALSE(reply.is_ok());
  EXPECT_EQ(reply.error(), "Failed to clear data: injected");
  EXPECT_EQ(row_counts(*app.state), before);
  for (const auto& [table, n] : before) EXPECT_GT(n, 0) << table;
}

}  // namespace
}  // namespace tamrix

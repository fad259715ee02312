#include <gtest/gtest.h>

#include <sqlite3.h>

#include "database/migrations.h"
#include "support/log.h"
#include "support/test_state.h"

using namespace tamrix;
using namespace tamrix::database;

namespace {

// A database as an early version wrote it: durations in seconds, limits in
// minutes, no sub-application columns, the old rest-day table, duplicate
// idle periods and rows of system processes that are no longer recorded.
const char* kOldShape = R"SQL(
CREATE TABLE app_sessions (id INTEGER PRIMARY KEY AUTOINCREMENT, app_name TEXT NOT NULL, bundle_id TEXT NOT NULL,
  session_type TEXT NOT NULL DEFAULT 'app', start_time INTEGER NOT NULL, end_time INTEGER, duration INTEGER,
  date TEXT NOT NULL, sub_app TEXT, sub_app_context TEXT);
CREATE TABLE activity_events (id INTEGER PRIMARY KEY AUTOINCREMENT, type TEXT NOT NULL, app_name TEXT NOT NULL,
  bundle_id TEXT NOT NULL, timestamp INTEGER NOT NULL, date TEXT NOT NULL, metadata TEXT,
  session_id INTEGER REFERENCES app_sessions(id));
CREATE TABLE session_idle_periods (id INTEGER PRIMARY KEY AUTOINCREMENT, session_id INTEGER NOT NULL REFERENCES app_sessions(id),
  start_time INTEGER NOT NULL, end_time INTEGER, duration INTEGER);
CREATE TABLE goals (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, type TEXT NOT NULL, target_type TEXT NOT NULL,
  target_value TEXT NOT NULL, target_display_name TEXT NOT NULL, limit_minutes INTEGER, period TEXT NOT NULL,
  enabled INTEGER NOT NULL DEFAULT 1, notify_at TEXT NOT NULL DEFAULT '[80, 100]', created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL);
CREATE TABLE habit_rest_days (id INTEGER PRIMARY KEY AUTOINCREMENT, goal_id INTEGER NOT NULL REFERENCES goals(id) ON DELETE CASCADE,
  date TEXT NOT NULL, reason TEXT, created_at INTEGER NOT NULL, UNIQUE(goal_id, date));
CREATE INDEX idx_habit_rest_days_goal ON habit_rest_days(goal_id);

INSERT INTO app_sessions (app_name, bundle_id, start_time, end_time, duration, date) VALUES
  ('Code', 'com.microsoft.VSCode', 1000, 91000, 90, '2024-01-01'),
  ('Open', 'com.example.open', 2000, NULL, NULL, '2024-01-01'),
  ('Dock', 'com.apple.dock', 3000, 4000, 1, '2024-01-01'),
  ('Saver', 'com.apple.ScreenSaver.Engine', 5000, 6000, 1, '2024-01-01');
INSERT INTO activity_events (type, app_name, bundle_id, timestamp, date, metadata, session_id) VALUES
  ('keystroke', 'Code', 'com.microsoft.VSCode', 1500, '2024-01-01', '{"count":3}', 1),
  ('app_activated', 'Dock', 'com.apple.dock', 3000, '2024-01-01', NULL, 3),
  ('app_activated', 'Saver', 'com.apple.screensaver.engine', 5000, '2024-01-01', NULL, 4),
  ('app_activated', 'Saver', 'COM.APPLE.SCREENSAVER', 5500, '2024-01-01', NULL, NULL);
INSERT INTO session_idle_periods (session_id, start_time, end_time, duration) VALUES
  (1, 10000, 20000, 10), (1, 10000, 20000, 10), (1, 30000, 40000, 10), (3, 3100, 3200, 0);
INSERT INTO goals (name, type, target_type, target_value, target_display_name, limit_minutes, period, created_at, updated_at)
  VALUES ('Less video', 'limit', 'app', 'com.example.video', 'Video', 30, 'daily', 0, 0);
INSERT INTO habit_rest_days (goal_id, date, reason, created_at) VALUES (1, '2024-01-06', 'weekend', 0);
)SQL";

int64_t count(Connection& c, const std::string& sql) {
  SQLite::Statement s(c.db(), sql);
  s.executeStep();
  return s.getColumn(0).getInt64();
}

void seed(const testkit::TempDir& dir, const char* sql) {
  SQLite::Database db((dir / "activity.db").string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  db.exec(sql);
}

TEST(Migrations, OldDatabaseOpensWithEveryRowKept) {
  testkit::TempDir dir;
  seed(dir, kOldShape);
  log::Capture capture("info");
  auto state = AppState::create(dir.path());
  auto conn = state->get_connection();

  // Seconds and minutes became milliseconds; NULL stays NULL.
  EXPECT_EQ(count(*conn, "SELECT duration_ms FROM app_sessions WHERE id = 1"), 90000);
  EXPECT_EQ(count(*conn, "SELECT duration_ms IS NULL FROM app_sessions WHERE id = 2"), 1);
  EXPECT_EQ(count(*conn, "SELECT limit_ms FROM goals WHERE id = 1"), 1800000);
  EXPECT_FALSE(column_exists(*conn, "goals", "limit_minutes"));
  EXPECT_EQ(count(*conn, "SELECT allow_extensions FROM goals"), 1);
  EXPECT_EQ(count(*conn, "SELECT active_days = '[1,2,3,4,5,6,7]' FROM goals"), 1);
  // The rest day moved with its table.
  EXPECT_FALSE(table_exists(*conn, "habit_rest_days"));
  EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM goal_rest_days WHERE date = '2024-01-06' AND reason = 'weekend'"), 1);
  // Duplicate idle periods collapse to the first; the system session's went with it.
  EXPECT_EQ(count(*conn, "SELECT group_concat(id) FROM session_idle_periods ORDER BY id") , 1);
  EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM session_idle_periods"), 2);
  EXPECT_EQ(count(*conn, "SELECT SUM(duration_ms) FROM session_idle_periods"), 20000);
  // System processes are gone, events first; the user's rows stay. The
  // screen saver's prefix matches in any case, also on an event of its own.
  EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM app_sessions"), 2);
  EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM activity_events"), 1);
  // The remaining keystrokes are in the per-day counts.
  EXPECT_EQ(count(*conn, "SELECT count FROM daily_input_counts WHERE bundle_id = 'com.microsoft.VSCode'"), 3);
  EXPECT_TRUE(index_exists(*conn, "idx_session_idle_unique"));
  EXPECT_TRUE(index_exists(*conn, "idx_sessions_type_duration"));

  const std::vector<std::string> expected = {
      "Migration: Added sub_app column to activity_events table",
      "Migration: Converted app_sessions.duration to duration_ms",
      "Migration: Renamed habit_rest_days to goal_rest_days",
      "Migration: Added sub_target column to goals table",
      "Migration: Added sub_target_display_name column to goals table",
      "Migration: Added sub_app_context column to activity_events table",
      "Migration: Added allow_extensions column to goals table",
      "Migration: Added active_days column to goals table",
      "Migration: Converted limit_minutes to limit_ms",
      "Migration: Dropped limit_minutes column from goals table",
      "Migration: Removed system process data (1 sessions, 2 events)",
      "Migration: Converted session_idle_periods.duration to duration_ms",
      "Migration: Added UNIQUE constraint on session_idle_periods(session_id, start_time)",
      "Migration: Added time_window_start column to goals table",
      "Migration: Added time_window_end column to goals table",
      "Migration: Removed OS system process data (1 sessions, 1 events)",
      "Migration: Added idx_activity_input_counts index for daily input counts",
      "Migration: Added idx_sessions_date_start index for daily summaries",
      "Migration: Added daily_input_counts table for daily input sums",
      "Migration: Added idx_sessions_summary index for daily summaries",
      "Migration: Added daily_session_sums table for habit day sums",
      "Migration: Added idx_sessions_bundle_rows index for goal rows",
  };
  std::vector<std::string> messages;
  for (const auto& l : capture.lines()) messages.push_back(l.substr(l.find(": ") + 2));
  EXPECT_EQ(messages, expected);
}

TEST(Migrations, LimitColumnsInEachOldCombination) {
  struct Case {
    const char* columns;
    const char* values;
    int64_t limit_ms;
  } cases[] = {
      {"limit_minutes INTEGER, limit_ms INTEGER", "5, 7000", 7000},  // both: no conversion
      {"extra INTEGER", "1", 0},                                     // neither: added with 0
      {"limit_minutes INTEGER", "NULL", -1},                         // NULL minutes stay NULL
  };
  for (const auto& c : cases) {
    testkit::TempDir dir;
    seed(dir, (std::string("CREATE TABLE goals (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, type TEXT NOT NULL, "
                           "target_type TEXT NOT NULL, target_value TEXT NOT NULL, target_display_name TEXT NOT NULL, "
                           "period TEXT NOT NULL, enabled INTEGER NOT NULL DEFAULT 1, notify_at TEXT NOT NULL DEFAULT '[80, 100]', "
                           "created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL, ") +
               c.columns + "); INSERT INTO goals VALUES (1, 'g', 'limit', 'app', 'x', 'X', 'daily', 1, '[80, 100]', 0, 0, " +
               c.values + ");")
                  .c_str());
    auto state = AppState::create(dir.path());
    auto conn = state->get_connection();
    EXPECT_EQ(count(*conn, "SELECT ifnull(limit_ms, -1) FROM goals"), c.limit_ms) << c.columns;
    EXPECT_FALSE(column_exists(*conn, "goals", "limit_minutes")) << c.columns;
  }
}

TEST(Migrations, SystemRowsWrittenLaterAreRemovedAtTheNextStart) {
  testkit::TempDir dir;
  { auto state = AppState::create(dir.path()); auto conn = state->get_connection();
    conn->execute("INSERT INTO app_sessions (app_name, bundle_id, start_time, date) VALUES ('Dock', 'com.apple.dock', 1, 'd')");
    conn->execute("INSERT INTO activity_events (type, app_name, bundle_id, timestamp, date, session_id) "
                  "VALUES ('app_activated', 'Dock', 'com.apple.dock', 1, 'd', 1)");
    conn->execute("INSERT INTO session_idle_periods (session_id, start_time) VALUES (1, 5)");
  }
  log::Capture capture("info");
  auto state = AppState::create(dir.path());
  EXPECT_TRUE(capture.contains("Migration: Removed OS system process data (1 sessions, 1 events)"));
  auto conn = state->get_connection();
  EXPECT_EQ(count(*conn, "SELECT COUNT(*) FROM app_sessions"), 0);
}

TEST(Migrations, AStepThatFailsHalfWayLeavesNothingOfItself) {
  // Before, the conversion added limit_ms and died before filling it; the next
  // start saw limit_ms, skipped the conversion and dropped limit_minutes with
  // every limit in it.
  testkit::TempDir dir;
  seed(dir, "CREATE TABLE goals (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, type TEXT NOT NULL, "
            "target_type TEXT NOT NULL, target_value TEXT NOT NULL, target_display_name TEXT NOT NULL, "
            "limit_minutes INTEGER, period TEXT NOT NULL, enabled INTEGER NOT NULL DEFAULT 1, "
            "notify_at TEXT NOT NULL DEFAULT '[80, 100]', created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL);"
            "INSERT INTO goals (name, type, target_type, target_value, target_display_name, limit_minutes, period, "
            "created_at, updated_at) VALUES ('g', 'limit', 'app', 'x', 'X', 30, 'daily', 0, 0);"
            "CREATE TRIGGER interrupted BEFORE UPDATE ON goals BEGIN SELECT RAISE(ABORT, 'interrupted'); END;");
  {
    log::Capture capture("info");
    EXPECT_THROW(AppState::create(dir.path()), database::DbError);
    EXPECT_FALSE(capture.contains("Converted limit_minutes"));
  }
  {
    SQLite::Database db((dir / "activity.db").string(), SQLITE_OPEN_READWRITE);
    SQLite::Statement s(db, "SELECT COUNT(*) FROM pragma_table_info('goals') WHERE name = 'limit_ms'");
    s.executeStep();
    EXPECT_EQ(s.getColumn(0).getInt64(), 0) << "the step's column addition was rolled back";
    db.exec("DROP TRIGGER interrupted");
  }
  auto state = AppState::create(dir.path());
  auto conn = state->get_connection();
  EXPECT_EQ(count(*conn, "SELECT limit_ms FROM goals"), 1800000);
  EXPECT_FALSE(column_exists(*conn, "goals", "limit_minutes"));
}

}  // namespace

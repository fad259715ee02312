#include <gtest/gtest.h>

#include <set>

#include "database/migrations.h"
#include "database/pool.h"
#include "support/log.h"
#include "support/test_state.h"

using namespace tamrix;
using namespace tamrix::database;

namespace {

std::set<std::string> names_of(Connection& c, const char* type) {
  SQLite::Statement s(c.db(), "SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE 'sqlite_%'");
  s.bind(1, type);
  std::set<std::string> out;
  while (s.executeStep()) out.insert(s.getColumn(0).getString());
  return out;
}

std::string schema_text(Connection& c) {
  SQLite::Statement s(c.db(), "SELECT type || name || ifnull(sql,'') FROM sqlite_master ORDER BY name");
  std::string out;
  while (s.executeStep()) out += s.getColumn(0).getString() + "\n";
  return out;
}

TEST(Schema, FreshDatabaseHasEveryTableAndIndexAndASecondStartChangesNothing) {
  testkit::TempDir dir;
  std::string first;
  {
    log::Capture capture("info");
    auto state = AppState::create(dir.path());
    auto conn = state->get_connection();
    EXPECT_EQ(names_of(*conn, "table"),
              (std::set<std::string>{"app_sessions", "activity_events", "session_idle_periods", "app_categories",
                                     "goals", "goal_extensions", "goal_notifications", "goal_rest_days",
                                     "pomodoro_sessions", "pomodoro_intervals", "pomodoro_app_sessions",
                                     "pomodoro_custom_apps", "daily_input_counts", "daily_session_sums"}));
    const auto indexes = names_of(*conn, "index");
    // 39 from the batch, the unique idle index, the three summary indexes, the
    // goals' rows and the two of the day sums
    EXPECT_EQ(indexes.size(), 46u);
    EXPECT_TRUE(indexes.count("idx_session_idle_unique"));
    EXPECT_TRUE(indexes.count("idx_activity_input_counts"));
    EXPECT_TRUE(indexes.count("idx_sessions_subapp_type_date_start"));
    // Only the unique idle index and what the summaries and goals read come from the migrations on a new database.
    EXPECT_EQ(capture.lines(),
              (std::vector<std::string>{"INFO tamrix_lib::database::migrations: Migration: Added UNIQUE constraint on "
                                        "session_idle_periods(session_id, start_time)",
                                        "INFO tamrix_lib::database::migrations: Migration: Added "
                                        "idx_activity_input_counts index for daily input counts",
                                        "INFO tamrix_lib::database::migrations: Migration: Added "
                                        "idx_sessions_date_start index for daily summaries",
                                        "INFO tamrix_lib::database::migrations: Migration: Added "
                                        "daily_input_counts table for daily input sums",
                                        "INFO tamrix_lib::database::migrations: Migration: Added "
                                        "idx_sessions_summary index for daily summaries",
                                        "INFO tamrix_lib::database::migrations: Migration: Added "
                                        "daily_session_sums table for habit day sums",
                                        "INFO tamrix_lib::database::migrations: Migration: Added "
                                        "idx_sessions_bundle_rows index for goal rows"}));
    first = schema_text(*conn);
  }
  log::Capture capture("info");
  auto state = AppState::create(dir.path());
  auto conn = state->get_connection();
  EXPECT_EQ(schema_text(*conn), first);
  EXPECT_TRUE(capture.lines().empty());
}

TEST(Schema, EveryConnectionEnforcesForeignKeysInWalMode) {
  testkit::TempDir dir;
  auto state = AppState::create(dir.path());
  auto conn = state->get_connection();
  auto pragma = [&](const char* p) {
    SQLite::Statement s(conn->db(), std::string("PRAGMA ") + p);
    s.executeStep();
    return s.getColumn(0).getString();
  };
  EXPECT_EQ(pragma("foreign_keys"), "1");
  EXPECT_EQ(pragma("journal_mode"), "wal");
  EXPECT_EQ(pragma("busy_timeout"), "5000");
  EXPECT_EQ(pragma("cache_size"), "-8000");
  EXPECT_EQ(pragma("synchronous"), "1");
  EXPECT_EQ(pragma("temp_store"), "2");

  conn->execute(
      "INSERT INTO goals (name, type, target_type, target_value, target_display_name, limit_ms, period, created_at, "
      "updated_at) VALUES ('g','limit','app','x','X',1,'daily',0,0)");
  conn->execute("INSERT INTO goal_rest_days (goal_id, date, created_at) VALUES (1, '2024-01-01', 0)");
  conn->execute("INSERT INTO goal_notifications (goal_id, percentage, notified_at, period_start) VALUES (1, 80, 0, 'x')");
  // Notifications have no cascade: the goal cannot go first.
  EXPECT_THROW(conn->execute("DELETE FROM goals WHERE id = 1"), SQLite::Exception);
  conn->execute("DELETE FROM goal_notifications");
  conn->execute("DELETE FROM goals WHERE id = 1");
  SQLite::Statement left(conn->db(), "SELECT COUNT(*) FROM goal_rest_days");
  left.executeStep();
  EXPECT_EQ(left.getColumn(0).getInt(), 0);

  SQLite::Statement defaults(conn->db(),
                             "INSERT INTO goals (name, type, target_type, target_value, target_display_name, "
                             "limit_ms, period, created_at, updated_at) VALUES ('g','limit','app','x','X',1,'daily',0,0) "
                             "RETURNING notify_at, active_days");
  ASSERT_TRUE(defaults.executeStep());
  EXPECT_EQ(defaults.getColumn(0).getString(), "[80, 100]");
  EXPECT_EQ(defaults.getColumn(1).getString(), "[1,2,3,4,5,6,7]");
}

TEST(Schema, SystemProcessListIsQuotedSql) {
  EXPECT_EQ(SYSTEM_PROCESS_SQL_LIST().substr(0, 51), "'com.apple.loginwindow', 'com.apple.SecurityAgent',");
  EXPECT_THROW(sql_literal_list(std::vector<std::string>{"a'b"}), std::logic_error);
}

}  // namespace

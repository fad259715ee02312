#include "database/migrations.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include "database/schema.h"
#include "support/log.h"

namespace tamrix::database {
namespace {

constexpr const char* kTarget = "tamrix_lib::database::migrations";

void note(std::string_view message) { log::info(kTarget, "{}", message); }

void add_event_sub_app(Connection& conn) {
  if (column_exists(conn, "activity_events", "sub_app")) return;
  conn.execute("ALTER TABLE activity_events ADD COLUMN sub_app TEXT;");
  conn.execute("CREATE INDEX IF NOT EXISTS idx_activity_sub_app ON activity_events(sub_app);");
  note("Migration: Added sub_app column to activity_events table");
}

void rename_rest_days(Connection& conn) {
  if (!table_exists(conn, "habit_rest_days") || table_exists(conn, "goal_rest_days")) return;
  conn.execute("ALTER TABLE habit_rest_days RENAME TO goal_rest_days;");
  conn.execute("DROP INDEX IF EXISTS idx_habit_rest_days_goal;");
  conn.execute("DROP INDEX IF EXISTS idx_habit_rest_days_date;");
  conn.execute(kCreateGoalRestDaysIndexes);
  note("Migration: Renamed habit_rest_days to goal_rest_days");
}

void migrate_session_duration_ms(Connection& conn) {
  if (!column_exists(conn, "app_sessions", "duration") || column_exists(conn, "app_sessions", "duration_ms")) return;
  conn.execute("ALTER TABLE app_sessions ADD COLUMN duration_ms INTEGER");
  conn.execute("UPDATE app_sessions SET duration_ms = duration * 1000 WHERE duration IS NOT NULL");
  note("Migration: Converted app_sessions.duration to duration_ms");
}

void add_column_if_missing(Connection& conn, const char* table, const char* column, const char* ddl,
                           const char* message) {
  if (column_exists(conn, table, column)) return;
  conn.execute(ddl);
  note(message);
}

// Deletes the sessions matching `where` with the events and idle periods that
// refer to them first: with foreign keys on, a session that still has
// children cannot be deleted. Returns {sessions, events}.
std::pair<int64_t, int64_t> delete_sessions_and_events(Connection& conn, const std::string& where) {
  const std::string doomed = "SELECT id FROM app_sessions WHERE " + where;
  conn.execute("DELETE FROM session_idle_periods WHERE session_id IN (" + doomed + ")");
  conn.execute("DELETE FROM activity_events WHERE (" + where + ") OR session_id IN (" + doomed + ")");
  const int64_t events = conn.changes();
  conn.execute("DELETE FROM app_sessions WHERE " + where);
  const int64_t sessions = conn.changes();
  return {sessions, events};
}

void remove_system_process_data(Connection& conn) {
  const std::string where =
      "bundle_id = 'com.apple.loginwindow' OR bundle_id = 'com.apple.SecurityAgent' OR "
      "bundle_id = 'com.apple.Spotlight' OR bundle_id = 'com.apple.notificationcenterui' OR "
      "bundle_id = 'com.apple.UserNotificationCenter' OR bundle_id LIKE 'com.apple.ScreenSaver%'";
  const auto [sessions, events] = delete_sessions_and_events(conn, where);
  if (sessions + events > 0)
    note(fmt::format("Migration: Removed system process data ({} sessions, {} events)", sessions, events));
}

void remove_os_system_process_data(Connection& conn) {
  const auto [sessions, events] =
      delete_sessions_and_events(conn, "bundle_id IN (" + SYSTEM_PROCESS_SQL_LIST() + ")");
  if (sessions + events > 0)
    note(fmt::format("Migration: Removed OS system process data ({} sessions, {} events)", sessions, events));
}

void add_idle_unique_index(Connection& conn) {
  if (index_exists(conn, "idx_session_idle_unique")) return;
  // Duplicates would make the unique index fail; the lowest id is the original.
  conn.execute(
      "DELETE FROM session_idle_periods WHERE id NOT IN "
      "(SELECT MIN(id) FROM session_idle_periods GROUP BY session_id, start_time)");
  conn.execute(
      "CREATE UNIQUE INDEX idx_session_idle_unique "
      "ON session_idle_periods(session_id, start_time)");
  note("Migration: Added UNIQUE constraint on session_idle_periods(session_id, start_time)");
}

}  // namespace

const std::string& SYSTEM_PROCESS_SQL_LIST() {
  static const std::string list = sql_literal_list(SYSTEM_PROCESS_BUNDLE_IDS);
  return list;
}

bool column_exists(Connection& conn, const std::string& table, const std::string& column) {
  // Table names here are compiled-in constants, never input.
  SQLite::Statement s(conn.db(), "PRAGMA table_info(" + table + ")");
  while (s.executeStep()) {
    if (s.getColumn(1).getString() == column) return true;
  }
  return false;
}

bool table_exists(Connection& conn, const std::string& table) {
  SQLite::Statement s(conn.db(), "SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name=?");
  s.bind(1, table);
  s.executeStep();
  return s.getColumn(0).getInt64() > 0;
}

bool index_exists(Connection& conn, const std::string& index) {
  SQLite::Statement s(conn.db(), "SELECT COUNT(*) > 0 FROM sqlite_master WHERE type='index' AND name=?");
  s.bind(1, index);
  s.executeStep();
  return s.getColumn(0).getInt64() != 0;
}

void upgrade_legacy_shapes(Connection& conn) {
  if (table_exists(conn, "activity_events")) add_event_sub_app(conn);
  if (table_exists(conn, "app_sessions")) migrate_session_duration_ms(conn);
  rename_rest_days(conn);
}

void run_migrations(Connection& conn) {
  add_column_if_missing(conn, "goals", "sub_target", "ALTER TABLE goals ADD COLUMN sub_target TEXT",
                        "Migration: Added sub_target column to goals table");
  add_column_if_missing(conn, "goals", "sub_target_display_name",
                        "ALTER TABLE goals ADD COLUMN sub_target_display_name TEXT",
                        "Migration: Added sub_target_display_name column to goals table");
  add_event_sub_app(conn);
  add_column_if_missing(conn, "activity_events", "sub_app_context",
                        "ALTER TABLE activity_events ADD COLUMN sub_app_context TEXT",
                        "Migration: Added sub_app_context column to activity_events table");
  add_column_if_missing(conn, "goals", "allow_extensions",
                        "ALTER TABLE goals ADD COLUMN allow_extensions INTEGER NOT NULL DEFAULT 1",
                        "Migration: Added allow_extensions column to goals table");
  if (!table_exists(conn, "goal_extensions")) {
    conn.execute(kCreateGoalExtensions);
    note("Migration: Created goal_extensions table");
  }
  add_column_if_missing(conn, "goals", "active_days",
                        "ALTER TABLE goals ADD COLUMN active_days TEXT DEFAULT '[1,2,3,4,5,6,7]'",
                        "Migration: Added active_days column to goals table");
  rename_rest_days(conn);
  if (!table_exists(conn, "goal_rest_days")) {
    conn.execute(kCreateGoalRestDays);
    conn.execute(kCreateGoalRestDaysIndexes);
    note("Migration: Created goal_rest_days table");
  }
  // migrate_limit_ms
  if (column_exists(conn, "goals", "limit_minutes") && !column_exists(conn, "goals", "limit_ms")) {
    conn.execute("ALTER TABLE goals ADD COLUMN limit_ms INTEGER");
    conn.execute("UPDATE goals SET limit_ms = limit_minutes * 60000");
    note("Migration: Converted limit_minutes to limit_ms");
  }
  if (!column_exists(conn, "goals", "limit_ms")) {
    conn.execute("ALTER TABLE goals ADD COLUMN limit_ms INTEGER NOT NULL DEFAULT 0");
    note("Migration: Added limit_ms column to goals table");
  }
  migrate_session_duration_ms(conn);
  if (column_exists(conn, "goals", "limit_minutes")) {
    conn.execute("ALTER TABLE goals DROP COLUMN limit_minutes");
    note("Migration: Dropped limit_minutes column from goals table");
  }
  remove_system_process_data(conn);
  if (column_exists(conn, "session_idle_periods", "duration") &&
      !column_exists(conn, "session_idle_periods", "duration_ms")) {
    conn.execute("ALTER TABLE session_idle_periods ADD COLUMN duration_ms INTEGER");
    conn.execute("UPDATE session_idle_periods SET duration_ms = duration * 1000 WHERE duration IS NOT NULL");
    note("Migration: Converted session_idle_periods.duration to duration_ms");
  }
  add_idle_unique_index(conn);
  add_column_if_missing(conn, "goals", "time_window_start", "ALTER TABLE goals ADD COLUMN time_window_start INTEGER",
                        "Migration: Added time_window_start column to goals table");
  add_column_if_missing(conn, "goals", "time_window_end", "ALTER TABLE goals ADD COLUMN time_window_end INTEGER",
                        "Migration: Added time_window_end column to goals table");
  if (!index_exists(conn, "idx_activity_date_bundle_type")) {
    conn.execute("CREATE INDEX IF NOT EXISTS idx_activity_date_bundle_type ON activity_events(date, bundle_id, type)");
    note("Migration: Added idx_activity_date_bundle_type index for input aggregation queries");
  }
  remove_os_system_process_data(conn);
}

void bring_schema_up_to_date(Connection& conn) {
  upgrade_legacy_shapes(conn);
  run_schema_batch(conn);
  run_migrations(conn);
}

}  // namespace tamrix::database

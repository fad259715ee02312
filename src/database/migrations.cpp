#include "database/migrations.h"

#include <SQLiteCpp/Statement.h>
#include <fmt/format.h>

#include <functional>
#include <optional>
#include <vector>

#include "database/schema.h"
#include "support/log.h"

namespace tamrix::database {
namespace {

constexpr const char* kTarget = "tamrix_lib::database::migrations";

// What a step reports once it has committed; nothing when it had nothing to do.
using Done = std::optional<std::string>;

// A step's test, its schema change and its data move commit together or not
// at all, so a start that dies half-way leaves the step to be done again
// (and never, say, a new limit column without its values beside the old one
// that the next step drops). The message comes once the step is in.
// Deferred: a step with nothing to do only reads, so another program's
// write lock does not hold up a start whose schema is current.
void step(Connection& conn, const std::function<Done()>& body) {
  conn.execute("BEGIN");
  Done message;
  try {
    message = body();
    conn.execute("COMMIT");
  } catch (...) {
    try {
      conn.execute("ROLLBACK");
    } catch (...) {
    }
    throw;
  }
  if (message) log::info(kTarget, "{}", *message);
}

Done add_column_if_missing(Connection& conn, const char* table, const char* column, const char* ddl,
                           const char* message) {
  if (column_exists(conn, table, column)) return std::nullopt;
  conn.execute(ddl);
  return message;
}

Done add_event_sub_app(Connection& conn) {
  if (column_exists(conn, "activity_events", "sub_app")) return std::nullopt;
  conn.execute("ALTER TABLE activity_events ADD COLUMN sub_app TEXT;");
  conn.execute("CREATE INDEX IF NOT EXISTS idx_activity_sub_app ON activity_events(sub_app);");
  return "Migration: Added sub_app column to activity_events table";
}

Done rename_rest_days(Connection& conn) {
  if (!table_exists(conn, "habit_rest_days") || table_exists(conn, "goal_rest_days")) return std::nullopt;
  conn.execute("ALTER TABLE habit_rest_days RENAME TO goal_rest_days;");
  conn.execute("DROP INDEX IF EXISTS idx_habit_rest_days_goal;");
  conn.execute("DROP INDEX IF EXISTS idx_habit_rest_days_date;");
  conn.execute(kCreateGoalRestDaysIndexes);
  return "Migration: Renamed habit_rest_days to goal_rest_days";
}

Done migrate_session_duration_ms(Connection& conn) {
  if (!column_exists(conn, "app_sessions", "duration") || column_exists(conn, "app_sessions", "duration_ms"))
    return std::nullopt;
  conn.execute("ALTER TABLE app_sessions ADD COLUMN duration_ms INTEGER");
  conn.execute("UPDATE app_sessions SET duration_ms = duration * 1000 WHERE duration IS NOT NULL");
  return "Migration: Converted app_sessions.duration to duration_ms";
}

// "?, ?, …" for `n` values.
std::string placeholders(size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += i ? ", ?" : "?";
  return out;
}

void run_with(Connection& conn, const std::string& sql, const std::vector<std::string>& ids) {
  auto s = conn.prepare(sql);
  for (size_t i = 0; i < ids.size(); ++i) s.bind(static_cast<int>(i + 1), ids[i]);
  s.exec();
}

// Deletes the sessions of these identifiers with the events and idle periods
// that refer to them first (with foreign keys on, a session that still has
// children cannot be deleted), and the events of these identifiers. Every
// statement finds its rows through an index, so it costs the rows it deletes,
// not the history. Returns {sessions, events}.
std::pair<int64_t, int64_t> delete_sessions_and_events(Connection& conn, const std::vector<std::string>& ids) {
  if (ids.empty()) return {0, 0};
  const std::string list = "(" + placeholders(ids.size()) + ")";
  const std::string doomed = "(SELECT id FROM app_sessions WHERE bundle_id IN " + list + ")";
  // Nothing to delete is only read: a start under another program's write
  // lock goes on.
  {
    auto any = conn.prepare("SELECT EXISTS (SELECT 1 FROM app_sessions WHERE bundle_id IN " + list +
                            ") OR EXISTS (SELECT 1 FROM activity_events WHERE bundle_id IN " + list + ")");
    for (size_t i = 0; i < ids.size(); ++i) any.bind(static_cast<int>(i + 1), ids[i]);
    if (any.executeStep() && any.getColumn(0).getInt() == 0) return {0, 0};
  }
  run_with(conn, "DELETE FROM session_idle_periods WHERE session_id IN " + doomed, ids);
  run_with(conn, "DELETE FROM activity_events WHERE session_id IN " + doomed, ids);
  int64_t events = conn.changes();
  run_with(conn, "DELETE FROM activity_events WHERE bundle_id IN " + list, ids);
  events += conn.changes();
  run_with(conn, "DELETE FROM app_sessions WHERE bundle_id IN " + list, ids);
  return {conn.changes(), events};
}

// The distinct identifiers of `table` that match LIKE `pattern` (which ignores
// the case of ASCII letters, so no index serves it directly). The walk goes
// from one identifier to the next through the bundle_id index: as many index
// look-ups as there are distinct applications, however long the history.
std::vector<std::string> identifiers_like(Connection& conn, const char* table, const char* pattern) {
  const std::string t = table;  // a compiled-in name
  auto s = conn.prepare(
      "WITH RECURSIVE walk(bundle_id) AS (SELECT MIN(bundle_id) FROM " + t +
      " UNION ALL SELECT (SELECT MIN(bundle_id) FROM " + t +
      " WHERE bundle_id > walk.bundle_id) FROM walk WHERE walk.bundle_id IS NOT NULL) "
      "SELECT bundle_id FROM walk WHERE bundle_id LIKE ?");
  s.bind(1, pattern);
  std::vector<std::string> out;
  while (s.executeStep()) out.push_back(s.getColumn(0).getString());
  return out;
}

Done remove_system_process_data(Connection& conn) {
  std::vector<std::string> ids = {"com.apple.loginwindow", "com.apple.SecurityAgent", "com.apple.Spotlight",
                                  "com.apple.notificationcenterui", "com.apple.UserNotificationCenter"};
  for (const char* table : {"app_sessions", "activity_events"})
    for (auto& id : identifiers_like(conn, table, "com.apple.ScreenSaver%")) ids.push_back(std::move(id));
  const auto [sessions, events] = delete_sessions_and_events(conn, ids);
  if (sessions + events == 0) return std::nullopt;
  return fmt::format("Migration: Removed system process data ({} sessions, {} events)", sessions, events);
}

Done remove_os_system_process_data(Connection& conn) {
  const auto [sessions, events] = delete_sessions_and_events(
      conn, std::vector<std::string>(SYSTEM_PROCESS_BUNDLE_IDS.begin(), SYSTEM_PROCESS_BUNDLE_IDS.end()));
  if (sessions + events == 0) return std::nullopt;
  return fmt::format("Migration: Removed OS system process data ({} sessions, {} events)", sessions, events);
}

Done add_idle_unique_index(Connection& conn) {
  if (index_exists(conn, "idx_session_idle_unique")) return std::nullopt;
  // Duplicates would make the unique index fail; the lowest id is the original.
  conn.execute(
      "DELETE FROM session_idle_periods WHERE id NOT IN "
      "(SELECT MIN(id) FROM session_idle_periods GROUP BY session_id, start_time)");
  conn.execute(
      "CREATE UNIQUE INDEX idx_session_idle_unique "
      "ON session_idle_periods(session_id, start_time)");
  return "Migration: Added UNIQUE constraint on session_idle_periods(session_id, start_time)";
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

namespace {
bool schema_object_exists(Connection& conn, const char* type, const std::string& name) {
  SQLite::Statement s(conn.db(), "SELECT COUNT(*) > 0 FROM sqlite_master WHERE type=? AND name=?");
  s.bind(1, type);
  s.bind(2, name);
  s.executeStep();
  return s.getColumn(0).getInt64() != 0;
}
}  // namespace

bool index_exists(Connection& conn, const std::string& index) { return schema_object_exists(conn, "index", index); }

bool trigger_exists(Connection& conn, const std::string& trigger) {
  return schema_object_exists(conn, "trigger", trigger);
}

void upgrade_legacy_shapes(Connection& conn) {
  if (table_exists(conn, "activity_events")) step(conn, [&] { return add_event_sub_app(conn); });
  if (table_exists(conn, "app_sessions")) step(conn, [&] { return migrate_session_duration_ms(conn); });
  step(conn, [&] { return rename_rest_days(conn); });
}

void run_migrations(Connection& conn) {
  step(conn, [&] {
    return add_column_if_missing(conn, "goals", "sub_target", "ALTER TABLE goals ADD COLUMN sub_target TEXT",
                                 "Migration: Added sub_target column to goals table");
  });
  step(conn, [&] {
    return add_column_if_missing(conn, "goals", "sub_target_display_name",
                                 "ALTER TABLE goals ADD COLUMN sub_target_display_name TEXT",
                                 "Migration: Added sub_target_display_name column to goals table");
  });
  step(conn, [&] { return add_event_sub_app(conn); });
  step(conn, [&] {
    return add_column_if_missing(conn, "activity_events", "sub_app_context",
                                 "ALTER TABLE activity_events ADD COLUMN sub_app_context TEXT",
                                 "Migration: Added sub_app_context column to activity_events table");
  });
  step(conn, [&] {
    return add_column_if_missing(conn, "goals", "allow_extensions",
                                 "ALTER TABLE goals ADD COLUMN allow_extensions INTEGER NOT NULL DEFAULT 1",
                                 "Migration: Added allow_extensions column to goals table");
  });
  step(conn, [&]() -> Done {
    if (table_exists(conn, "goal_extensions")) return std::nullopt;
    conn.execute(kCreateGoalExtensions);
    return "Migration: Created goal_extensions table";
  });
  step(conn, [&] {
    return add_column_if_missing(conn, "goals", "active_days",
                                 "ALTER TABLE goals ADD COLUMN active_days TEXT DEFAULT '[1,2,3,4,5,6,7]'",
                                 "Migration: Added active_days column to goals table");
  });
  step(conn, [&] { return rename_rest_days(conn); });
  step(conn, [&]() -> Done {
    if (table_exists(conn, "goal_rest_days")) return std::nullopt;
    conn.execute(kCreateGoalRestDays);
    conn.execute(kCreateGoalRestDaysIndexes);
    return "Migration: Created goal_rest_days table";
  });
  // migrate_limit_ms
  step(conn, [&]() -> Done {
    if (!column_exists(conn, "goals", "limit_minutes") || column_exists(conn, "goals", "limit_ms")) return std::nullopt;
    conn.execute("ALTER TABLE goals ADD COLUMN limit_ms INTEGER");
    conn.execute("UPDATE goals SET limit_ms = limit_minutes * 60000");
    return "Migration: Converted limit_minutes to limit_ms";
  });
  step(conn, [&] {
    return add_column_if_missing(conn, "goals", "limit_ms", "ALTER TABLE goals ADD COLUMN limit_ms INTEGER NOT NULL DEFAULT 0",
                                 "Migration: Added limit_ms column to goals table");
  });
  step(conn, [&] { return migrate_session_duration_ms(conn); });
  step(conn, [&]() -> Done {
    if (!column_exists(conn, "goals", "limit_minutes")) return std::nullopt;
    conn.execute("ALTER TABLE goals DROP COLUMN limit_minutes");
    return "Migration: Dropped limit_minutes column from goals table";
  });
  step(conn, [&] { return remove_system_process_data(conn); });
  step(conn, [&]() -> Done {
    if (!column_exists(conn, "session_idle_periods", "duration") ||
        column_exists(conn, "session_idle_periods", "duration_ms"))
      return std::nullopt;
    conn.execute("ALTER TABLE session_idle_periods ADD COLUMN duration_ms INTEGER");
    conn.execute("UPDATE session_idle_periods SET duration_ms = duration * 1000 WHERE duration IS NOT NULL");
    return "Migration: Converted session_idle_periods.duration to duration_ms";
  });
  step(conn, [&] { return add_idle_unique_index(conn); });
  step(conn, [&] {
    return add_column_if_missing(conn, "goals", "time_window_start",
                                 "ALTER TABLE goals ADD COLUMN time_window_start INTEGER",
                                 "Migration: Added time_window_start column to goals table");
  });
  step(conn, [&] {
    return add_column_if_missing(conn, "goals", "time_window_end", "ALTER TABLE goals ADD COLUMN time_window_end INTEGER",
                                 "Migration: Added time_window_end column to goals table");
  });
  step(conn, [&]() -> Done {
    if (index_exists(conn, "idx_activity_date_bundle_type")) return std::nullopt;
    conn.execute("CREATE INDEX IF NOT EXISTS idx_activity_date_bundle_type ON activity_events(date, bundle_id, type)");
    return "Migration: Added idx_activity_date_bundle_type index for input aggregation queries";
  });
  step(conn, [&] { return remove_os_system_process_data(conn); });
  step(conn, [&]() -> Done {
    if (index_exists(conn, "idx_activity_input_counts")) return std::nullopt;
    // Covering for the daily input sums: date range, group keys, the stored
    // count, and the metadata it comes from.
    conn.execute(fmt::format(
        "CREATE INDEX IF NOT EXISTS idx_activity_input_counts ON activity_events(date, bundle_id, type, ({}), metadata)",
        EVENT_COUNT_EXPRESSION));
    return "Migration: Added idx_activity_input_counts index for daily input counts";
  });
  step(conn, [&]() -> Done {
    if (index_exists(conn, "idx_sessions_date_start")) return std::nullopt;
    // A date range in start order, without sorting it: the summaries' sessions.
    conn.execute("CREATE INDEX IF NOT EXISTS idx_sessions_date_start ON app_sessions(date, start_time)");
    return "Migration: Added idx_sessions_date_start index for daily summaries";
  });
  step(conn, [&]() -> Done {
    if (table_exists(conn, "daily_input_counts")) return std::nullopt;
    conn.execute(daily_input_counts_schema());
    conn.execute(fill_daily_input_counts());
    return "Migration: Added daily_input_counts table for daily input sums";
  });
  step(conn, [&]() -> Done {
    // Counts kept by the events' own dates: a session over midnight had its
    // later keys on the next day, where no screen but the summary showed them.
    if (trigger_exists(conn, "daily_input_counts_session_update")) return std::nullopt;
    conn.execute("DROP TRIGGER IF EXISTS daily_input_counts_insert; DROP TRIGGER IF EXISTS daily_input_counts_delete; "
                 "DROP TRIGGER IF EXISTS daily_input_counts_update_old; "
                 "DROP TRIGGER IF EXISTS daily_input_counts_update_new; DROP TABLE daily_input_counts;");
    conn.execute(daily_input_counts_schema());
    conn.execute(fill_daily_input_counts());
    return "Migration: Counted daily_input_counts by each event's session date";
  });
  step(conn, [&]() -> Done {
    if (index_exists(conn, "idx_sessions_summary")) return std::nullopt;
    // Every column the summaries and the habits' day sums read of a session,
    // so a date range is read from the index alone; the sums group in its order.
    conn.execute(
        "CREATE INDEX IF NOT EXISTS idx_sessions_summary ON app_sessions(date, session_type, bundle_id, sub_app, "
        "start_time, end_time, duration_ms, app_name)");
    return "Migration: Added idx_sessions_summary index for daily summaries";
  });
  step(conn, [&]() -> Done {
    if (table_exists(conn, "daily_session_sums")) return std::nullopt;
    conn.execute(daily_session_sums_schema());
    conn.execute(fill_daily_session_sums());
    return "Migration: Added daily_session_sums table for habit day sums";
  });
  step(conn, [&]() -> Done {
    if (trigger_exists(conn, "daily_session_sums_update_row")) return std::nullopt;
    conn.execute("DROP TRIGGER IF EXISTS daily_session_sums_update_old; "
                 "DROP TRIGGER IF EXISTS daily_session_sums_update_new;");
    conn.execute(daily_session_sums_update_triggers());
    return "Migration: Replaced the daily_session_sums update triggers";
  });
  step(conn, [&]() -> Done {
    if (index_exists(conn, "idx_sessions_bundle_rows")) return std::nullopt;
    // Every column the goals read of an application's rows over a range, so
    // a year of them comes from the index alone.
    conn.execute(
        "CREATE INDEX IF NOT EXISTS idx_sessions_bundle_rows ON app_sessions(bundle_id, date, session_type, sub_app, "
        "start_time, end_time, duration_ms)");
    return "Migration: Added idx_sessions_bundle_rows index for goal rows";
  });
}

void bring_schema_up_to_date(Connection& conn) {
  upgrade_legacy_shapes(conn);
  run_schema_batch(conn);
  run_migrations(conn);
}

}  // namespace tamrix::database

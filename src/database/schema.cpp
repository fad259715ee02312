#include "database/schema.h"

namespace tamrix::database {

const char* const kCreateGoalExtensions = R"SQL(
CREATE TABLE IF NOT EXISTS goal_extensions (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    goal_id INTEGER NOT NULL REFERENCES goals(id) ON DELETE CASCADE,
    period_start TEXT NOT NULL,
    extended_at INTEGER NOT NULL,
    extension_minutes INTEGER NOT NULL DEFAULT 5
);
CREATE INDEX IF NOT EXISTS idx_goal_extensions_goal ON goal_extensions(goal_id);
CREATE INDEX IF NOT EXISTS idx_goal_extensions_period ON goal_extensions(goal_id, period_start);
)SQL";

const char* const kCreateGoalRestDays = R"SQL(
CREATE TABLE IF NOT EXISTS goal_rest_days (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    goal_id INTEGER NOT NULL REFERENCES goals(id) ON DELETE CASCADE,
    date TEXT NOT NULL,
    reason TEXT,
    created_at INTEGER NOT NULL,
    UNIQUE(goal_id, date)
);
)SQL";

const char* const kCreateGoalRestDaysIndexes = R"SQL(
CREATE INDEX IF NOT EXISTS idx_goal_rest_days_goal ON goal_rest_days(goal_id);
CREATE INDEX IF NOT EXISTS idx_goal_rest_days_date ON goal_rest_days(goal_id, date);
)SQL";

namespace {

constexpr const char* kInputTypes = "('keystroke', 'mouse_click', 'mouse_scroll')";

// The input events of `source` (the table, or the one row of NEW or OLD,
// which the triggers' WHEN has already found an input event) with what each
// adds to its group: `whole`, and `odd` when SUM would make the count no
// integer (a real, or text that reads as none). SUM over the one event
// decides it, so the rule is SUM's own.
std::string event_values(const std::string& source, const char* per_event) {
  return "SELECT date, bundle_id, type, CASE WHEN typeof(s) = 'integer' THEN s ELSE 0 END AS whole, "
         "typeof(s) != 'integer' AS odd FROM (SELECT date, bundle_id, type, SUM(v) AS s FROM (SELECT " +
         std::string(per_event) + "date, bundle_id, type, " + std::string(EVENT_COUNT_EXPRESSION) + " AS v FROM " +
         source + " WHERE +type IN " + kInputTypes + ")" + (*per_event ? " GROUP BY id" : "") +
         ")";
}

// The day an event counts on: its session's date, so keys typed after
// midnight in a session begun before it stay with that session on every
// screen. An event whose session is gone or holds no text date belongs to
// no session any screen lists, and so to no day.
std::string session_day(const std::string& session_id) {
  return "(SELECT d.date FROM app_sessions d WHERE d.id = " + session_id + " AND typeof(d.date) = 'text')";
}

std::string trigger_row(const char* row) {
  const std::string r = row;
  return "(SELECT " + session_day(r + ".session_id") + " AS date, " + r + ".bundle_id AS bundle_id, " + r +
         ".type AS type, " + r + ".metadata AS metadata)";
}

// The events of the session `row` names ("NEW" or "OLD"), on its date.
std::string session_events(const char* row) {
  const std::string r = row;
  return "(SELECT e.id AS id, " + r + ".date AS date, e.bundle_id AS bundle_id, e.type AS type, e.metadata AS "
         "metadata FROM activity_events e WHERE e.session_id = " + r + ".id AND typeof(" + r + ".date) = 'text')";
}

// Row by row with + rather than SUM: a group whose sum outgrows an integer
// turns real (and is left out) instead of failing the statement. An event
// without a day (session_day) is in no group.
std::string add_counts(const std::string& values) {
  return "INSERT INTO daily_input_counts (date, bundle_id, type, count, odd_rows) "
         "SELECT date, bundle_id, type, whole, odd FROM (" + values + ") WHERE date IS NOT NULL "
         "ON CONFLICT (date, bundle_id, type) DO UPDATE SET count = count + excluded.count, "
         "odd_rows = odd_rows + excluded.odd_rows;";
}

// Takes the values away from the groups that hold them; a group already gone
// (cleared before its events) stays gone. TOTAL, since many events' sum may
// outgrow an integer where each was added; a whole result is stored whole.
std::string remove_counts(const std::string& values) {
  return "UPDATE daily_input_counts SET count = count - v.whole, odd_rows = odd_rows - v.odd FROM (SELECT date, "
         "bundle_id, type, TOTAL(whole) AS whole, SUM(odd) AS odd FROM (" + values +
         ") WHERE date IS NOT NULL GROUP BY date, bundle_id, type) AS v WHERE daily_input_counts.date = v.date AND "
         "daily_input_counts.bundle_id = v.bundle_id AND daily_input_counts.type = v.type;";
}

std::string remove_counts() { return remove_counts(event_values(trigger_row("OLD"), "")); }

// The parts of the day-sum triggers, over the row `row` names ("NEW.",
// "OLD.", or "" for the table itself). A row counts toward its group when
// its times are integers, and is whole when the rest holds as well
// (daily_session_sums_schema).
std::string session_counted(const std::string& row) {
  return "typeof(" + row + "start_time) = 'integer' AND typeof(" + row + "end_time) = 'integer' AND typeof(" + row +
         "duration_ms) = 'integer'";
}

std::string session_whole(const std::string& row) {
  return "(typeof(" + row + "app_name) = 'text' AND " + row + "duration_ms BETWEEN -2147483648 AND 2147483647)";
}

// IS, because old databases may hold a NULL type, and sub_app is NULL for a
// whole application.
std::string session_group(const std::string& row) {
  return "date IS " + row + "date AND session_type IS " + row + "session_type AND bundle_id IS " + row +
         "bundle_id AND sub_app IS " + row + "sub_app";
}

// Adds (sign "+") or takes away (sign "-") the row from its group.
std::string move_session_sum(const std::string& row, const std::string& sign) {
  const std::string whole = session_whole(row);
  return "UPDATE daily_session_sums SET duration_ms = duration_ms " + sign + " CASE WHEN " + whole + " THEN " + row +
         "duration_ms ELSE 0 END, whole_rows = whole_rows " + sign + " " + whole + ", odd_rows = odd_rows " + sign +
         " (NOT " + whole + ") WHERE " + session_group(row) + ";";
}

std::string add_session_sum() {
  return "INSERT INTO daily_session_sums (date, session_type, bundle_id, sub_app) SELECT NEW.date, NEW.session_type, "
         "NEW.bundle_id, NEW.sub_app WHERE NOT EXISTS (SELECT 1 FROM daily_session_sums WHERE " +
         session_group("NEW.") + "); " + move_session_sum("NEW.", "+");
}

std::string remove_session_sum() {
  return move_session_sum("OLD.", "-") + " DELETE FROM daily_session_sums WHERE " + session_group("OLD.") +
         " AND whole_rows = 0 AND odd_rows = 0;";
}

const char* const kCoreTables = R"SQL(
CREATE TABLE IF NOT EXISTS app_sessions (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    app_name TEXT NOT NULL,
    bundle_id TEXT NOT NULL,
    session_type TEXT NOT NULL DEFAULT 'app',
    start_time INTEGER NOT NULL,
    end_time INTEGER,
    duration_ms INTEGER,
    date TEXT NOT NULL,
    sub_app TEXT,
    sub_app_context TEXT
);
CREATE INDEX IF NOT EXISTS idx_sessions_date ON app_sessions(date);
CREATE INDEX IF NOT EXISTS idx_sessions_app ON app_sessions(app_name);
CREATE INDEX IF NOT EXISTS idx_sessions_type ON app_sessions(session_type);
CREATE INDEX IF NOT EXISTS idx_sessions_sub_app ON app_sessions(sub_app);
CREATE INDEX IF NOT EXISTS idx_sessions_bundle ON app_sessions(bundle_id);
CREATE INDEX IF NOT EXISTS idx_sessions_date_type ON app_sessions(date, session_type);
CREATE INDEX IF NOT EXISTS idx_sessions_bundle_date ON app_sessions(bundle_id, date);
CREATE INDEX IF NOT EXISTS idx_sessions_subapp_date ON app_sessions(sub_app, date);
CREATE INDEX IF NOT EXISTS idx_sessions_type_duration ON app_sessions(session_type, duration_ms);
CREATE INDEX IF NOT EXISTS idx_sessions_bundle_subapp_date ON app_sessions(bundle_id, sub_app, date);
CREATE INDEX IF NOT EXISTS idx_sessions_bundle_date_type ON app_sessions(bundle_id, date, session_type);
CREATE INDEX IF NOT EXISTS idx_sessions_project_context ON app_sessions(sub_app, bundle_id, date, session_type, start_time DESC);
CREATE INDEX IF NOT EXISTS idx_sessions_type_date_start ON app_sessions(session_type, date, start_time);
CREATE INDEX IF NOT EXISTS idx_sessions_subapp_type_date_start ON app_sessions(sub_app, session_type, date, start_time DESC);

CREATE TABLE IF NOT EXISTS activity_events (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    type TEXT NOT NULL,
    app_name TEXT NOT NULL,
    bundle_id TEXT NOT NULL,
    timestamp INTEGER NOT NULL,
    date TEXT NOT NULL,
    metadata TEXT,
    sub_app TEXT,
    sub_app_context TEXT,
    session_id INTEGER REFERENCES app_sessions(id)
);
CREATE INDEX IF NOT EXISTS idx_activity_date ON activity_events(date);
CREATE INDEX IF NOT EXISTS idx_activity_type ON activity_events(type);
CREATE INDEX IF NOT EXISTS idx_activity_app ON activity_events(app_name);
CREATE INDEX IF NOT EXISTS idx_activity_bundle ON activity_events(bundle_id);
CREATE INDEX IF NOT EXISTS idx_activity_timestamp ON activity_events(timestamp);
CREATE INDEX IF NOT EXISTS idx_activity_sub_app ON activity_events(sub_app);
CREATE INDEX IF NOT EXISTS idx_activity_session ON activity_events(session_id);
CREATE INDEX IF NOT EXISTS idx_activity_date_type ON activity_events(date, type);
CREATE INDEX IF NOT EXISTS idx_activity_date_bundle_type ON activity_events(date, bundle_id, type);

CREATE TABLE IF NOT EXISTS app_categories (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    bundle_id TEXT NOT NULL,
    app_name TEXT NOT NULL,
    category TEXT NOT NULL,
    productivity_type TEXT CHECK(productivity_type IN ('productive', 'neutral', 'distracting')),
    sub_app TEXT,
    updated_at INTEGER NOT NULL,
    UNIQUE(bundle_id, sub_app)
);
CREATE INDEX IF NOT EXISTS idx_app_categories_bundle ON app_categories(bundle_id);
CREATE INDEX IF NOT EXISTS idx_app_categories_sub_app ON app_categories(sub_app);

CREATE TABLE IF NOT EXISTS session_idle_periods (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    session_id INTEGER NOT NULL REFERENCES app_sessions(id),
    start_time INTEGER NOT NULL,
    end_time INTEGER,
    duration_ms INTEGER
);
CREATE INDEX IF NOT EXISTS idx_idle_periods_session ON session_idle_periods(session_id);

CREATE TABLE IF NOT EXISTS goals (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    type TEXT NOT NULL CHECK(type IN ('limit', 'minimum')),
    target_type TEXT NOT NULL CHECK(target_type IN ('app', 'category')),
    target_value TEXT NOT NULL,
    target_display_name TEXT NOT NULL,
    sub_target TEXT,
    sub_target_display_name TEXT,
    limit_ms INTEGER NOT NULL,
    period TEXT NOT NULL CHECK(period IN ('daily', 'weekly')),
    enabled INTEGER NOT NULL DEFAULT 1,
    notify_at TEXT NOT NULL DEFAULT '[80, 100]',
    allow_extensions INTEGER NOT NULL DEFAULT 1,
    active_days TEXT DEFAULT '[1,2,3,4,5,6,7]',
    time_window_start INTEGER,
    time_window_end INTEGER,
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_goals_target ON goals(target_type, target_value);
CREATE INDEX IF NOT EXISTS idx_goals_enabled ON goals(enabled);
)SQL";

const char* const kGoalNotificationsAndPomodoroTables = R"SQL(
CREATE TABLE IF NOT EXISTS goal_notifications (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    goal_id INTEGER NOT NULL REFERENCES goals(id),
    percentage INTEGER NOT NULL,
    notified_at INTEGER NOT NULL,
    period_start TEXT NOT NULL,
    UNIQUE(goal_id, percentage, period_start)
);
CREATE INDEX IF NOT EXISTS idx_goal_notifications_goal ON goal_notifications(goal_id);

CREATE TABLE IF NOT EXISTS pomodoro_sessions (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    start_time INTEGER NOT NULL,
    end_time INTEGER,
    planned_focus_ms INTEGER NOT NULL,
    planned_break_ms INTEGER NOT NULL,
    planned_long_break_ms INTEGER NOT NULL,
    planned_sessions INTEGER NOT NULL DEFAULT 4,
    completed_sessions INTEGER NOT NULL DEFAULT 0,
    actual_focus_ms INTEGER NOT NULL DEFAULT 0,
    actual_break_ms INTEGER NOT NULL DEFAULT 0,
    status TEXT NOT NULL CHECK(status IN ('completed', 'cancelled', 'running')),
    allowed_targets TEXT NOT NULL,
    date TEXT NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_pomodoro_sessions_date ON pomodoro_sessions(date);
CREATE INDEX IF NOT EXISTS idx_pomodoro_sessions_status ON pomodoro_sessions(status);

CREATE TABLE IF NOT EXISTS pomodoro_intervals (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    pomodoro_session_id INTEGER NOT NULL REFERENCES pomodoro_sessions(id) ON DELETE CASCADE,
    type TEXT NOT NULL CHECK(type IN ('focus', 'short_break', 'long_break')),
    sequence_number INTEGER NOT NULL,
    planned_ms INTEGER NOT NULL,
    actual_ms INTEGER NOT NULL DEFAULT 0,
    start_time INTEGER NOT NULL,
    end_time INTEGER,
    status TEXT NOT NULL CHECK(status IN ('running', 'completed', 'skipped'))
);
CREATE INDEX IF NOT EXISTS idx_pomodoro_intervals_session ON pomodoro_intervals(pomodoro_session_id);

CREATE TABLE IF NOT EXISTS pomodoro_app_sessions (
    pomodoro_session_id INTEGER NOT NULL REFERENCES pomodoro_sessions(id) ON DELETE CASCADE,
    app_session_id INTEGER NOT NULL REFERENCES app_sessions(id) ON DELETE CASCADE,
    was_blocked INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (pomodoro_session_id, app_session_id)
);
CREATE INDEX IF NOT EXISTS idx_pomodoro_app_sessions_pomodoro ON pomodoro_app_sessions(pomodoro_session_id);
CREATE INDEX IF NOT EXISTS idx_pomodoro_app_sessions_app ON pomodoro_app_sessions(app_session_id);

CREATE TABLE IF NOT EXISTS pomodoro_custom_apps (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    bundle_id TEXT NOT NULL UNIQUE,
    app_name TEXT NOT NULL,
    app_path TEXT,
    created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_pomodoro_custom_apps_bundle ON pomodoro_custom_apps(bundle_id);

)SQL";

}  // namespace

const std::string& schema_batch() {
  // Tables in their fixed order; the two goal tables that a migration can
  // recreate share their text with it.
  static const std::string batch = std::string(kCoreTables) + kCreateGoalExtensions +
                                   kGoalNotificationsAndPomodoroTables + kCreateGoalRestDays +
                                   kCreateGoalRestDaysIndexes;
  return batch;
}

const std::string& daily_input_counts_schema() {
  static const std::string sql =
      std::string("CREATE TABLE daily_input_counts (date TEXT NOT NULL, bundle_id TEXT NOT NULL, type TEXT NOT NULL, "
      "count INTEGER NOT NULL DEFAULT 0, odd_rows INTEGER NOT NULL DEFAULT 0, "
      "PRIMARY KEY (date, bundle_id, type)) WITHOUT ROWID;\n"
      "CREATE TRIGGER daily_input_counts_insert AFTER INSERT ON activity_events WHEN NEW.type IN ") + kInputTypes +
      " BEGIN " + add_counts(event_values(trigger_row("NEW"), "")) + " END;\n"
      "CREATE TRIGGER daily_input_counts_delete AFTER DELETE ON activity_events WHEN OLD.type IN " + kInputTypes +
      " BEGIN " + remove_counts() + " END;\n"
      // A changed row leaves its old group and joins its new one (in either order).
      "CREATE TRIGGER daily_input_counts_update_old AFTER UPDATE OF type, bundle_id, session_id, metadata ON "
      "activity_events WHEN OLD.type IN " + kInputTypes + " BEGIN " + remove_counts() + " END;\n"
      "CREATE TRIGGER daily_input_counts_update_new AFTER UPDATE OF type, bundle_id, session_id, metadata ON "
      "activity_events WHEN NEW.type IN " + kInputTypes + " BEGIN " + add_counts(event_values(trigger_row("NEW"), "")) +
      " END;\n"
      // A session's events move with its date.
      "CREATE TRIGGER daily_input_counts_session_insert AFTER INSERT ON app_sessions BEGIN " +
      add_counts(event_values(session_events("NEW"), "id, ")) + " END;\n"
      "CREATE TRIGGER daily_input_counts_session_update AFTER UPDATE OF id, date ON app_sessions "
      "WHEN OLD.id IS NOT NEW.id OR OLD.date IS NOT NEW.date BEGIN " +
      remove_counts(event_values(session_events("OLD"), "id, ")) + " " +
      add_counts(event_values(session_events("NEW"), "id, ")) + " END;\n"
      "CREATE TRIGGER daily_input_counts_session_delete AFTER DELETE ON app_sessions BEGIN " +
      remove_counts(event_values(session_events("OLD"), "id, ")) + " END;\n";
  return sql;
}

const std::string& fill_daily_input_counts() {
  static const std::string sql = add_counts(event_values(
      "(SELECT e.id AS id, " + session_day("e.session_id") +
          " AS date, e.bundle_id AS bundle_id, e.type AS type, e.metadata AS metadata FROM activity_events e)",
      "id, "));
  return sql;
}

const std::string& daily_session_sums_update_triggers() {
  static const std::string columns = "date, session_type, bundle_id, sub_app, start_time, end_time, duration_ms, app_name";
  // An update that leaves a counted row in its group (closing a row, and the
  // polling loop's once-a-second end of the open one) moves its sum in one
  // statement; any other leaves its old group and joins its new one (in
  // either order).
  static const std::string stays = session_counted("OLD.") + " AND " + session_counted("NEW.") +
                                   " AND OLD.date IS NEW.date AND OLD.session_type IS NEW.session_type AND "
                                   "OLD.bundle_id IS NEW.bundle_id AND OLD.sub_app IS NEW.sub_app";
  static const std::string sql =
      "CREATE TRIGGER daily_session_sums_update_row AFTER UPDATE OF " + columns + " ON app_sessions WHEN " + stays +
      " BEGIN UPDATE daily_session_sums SET duration_ms = duration_ms - CASE WHEN " + session_whole("OLD.") +
      " THEN OLD.duration_ms ELSE 0 END + CASE WHEN " + session_whole("NEW.") +
      " THEN NEW.duration_ms ELSE 0 END, whole_rows = whole_rows - " + session_whole("OLD.") + " + " +
      session_whole("NEW.") + ", odd_rows = odd_rows - (NOT " + session_whole("OLD.") + ") + (NOT " +
      session_whole("NEW.") + ") WHERE " + session_group("OLD.") + "; END;\n"
      "CREATE TRIGGER daily_session_sums_update_old AFTER UPDATE OF " + columns + " ON app_sessions WHEN " +
      session_counted("OLD.") + " AND NOT (" + stays + ") BEGIN " + remove_session_sum() + " END;\n"
      "CREATE TRIGGER daily_session_sums_update_new AFTER UPDATE OF " + columns + " ON app_sessions WHEN " +
      session_counted("NEW.") + " AND NOT (" + stays + ") BEGIN " + add_session_sum() + " END;\n";
  return sql;
}

const std::string& daily_session_sums_schema() {
  static const std::string sql =
      "CREATE TABLE daily_session_sums (date TEXT, session_type TEXT, bundle_id TEXT, sub_app TEXT, "
      "duration_ms INTEGER NOT NULL DEFAULT 0, whole_rows INTEGER NOT NULL DEFAULT 0, odd_rows INTEGER NOT NULL DEFAULT 0);\n"
      "CREATE INDEX idx_daily_session_sums ON daily_session_sums(date, session_type, bundle_id, sub_app, duration_ms, "
      "whole_rows);\n"
      "CREATE INDEX idx_daily_session_sums_odd ON daily_session_sums(date) WHERE odd_rows != 0;\n"
      "CREATE TRIGGER daily_session_sums_insert AFTER INSERT ON app_sessions WHEN " + session_counted("NEW.") +
      " BEGIN " + add_session_sum() + " END;\n"
      "CREATE TRIGGER daily_session_sums_delete AFTER DELETE ON app_sessions WHEN " + session_counted("OLD.") +
      " BEGIN " + remove_session_sum() + " END;\n" + daily_session_sums_update_triggers();
  return sql;
}

const std::string& fill_daily_session_sums() {
  static const std::string sql =
      "INSERT INTO daily_session_sums (date, session_type, bundle_id, sub_app, duration_ms, whole_rows, odd_rows) "
      "SELECT date, session_type, bundle_id, sub_app, SUM(CASE WHEN " + session_whole("") + " THEN duration_ms ELSE 0 END), "
      "SUM(" + session_whole("") + "), SUM(NOT " + session_whole("") + ") FROM app_sessions WHERE " +
      session_counted("") + " GROUP BY date, session_type, bundle_id, sub_app";
  return sql;
}

void run_schema_batch(Connection& conn) {
  conn.execute(schema_batch());
}

}  // namespace tamrix::database

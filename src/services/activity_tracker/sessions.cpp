#include "services/activity_tracker/sessions.h"

#include <algorithm>
#include <set>
#include <utility>

#include "database/change.h"
#include "database/change_queue.h"
#include "database/rows.h"
#include "platform/platform.h"
#include "services/activity_tracker/break_reminder.h"
#include "support/clock.h"
#include "support/dates.h"
#include "support/json.h"
#include "support/log.h"
#include "support/utf8.h"
#include "tracking/sub_app_context.h"

namespace tamrix::services::activity_tracker {
namespace {

constexpr std::string_view kTracker = "tamrix_lib::services::activity_tracker";
constexpr std::string_view kSessions = "tamrix_lib::services::activity_tracker::sessions";
constexpr std::string_view kRecording = "tamrix_lib::services::activity_tracker::recording";
constexpr std::string_view kSubSessions = "tamrix_lib::tracking::sessions";

// A session whose row was never written (its change was dropped while the
// database refused writes) is named by no event.
constexpr const char* kEventInsert =
    "INSERT INTO activity_events (type, app_name, bundle_id, timestamp, metadata, date, sub_app, sub_app_context, "
    "session_id) SELECT ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, (SELECT id FROM app_sessions WHERE id = ?9)";

struct EventFields {
  std::string app_name, bundle_id;
  std::optional<std::string> sub_app, sub_app_context;
  std::optional<int64_t> session_id;
};

EventFields event_fields(const ActivityTracker& tracker, const CurrentApp& app) {
  return {app.name, app.bundle_id, tracker.sub_app, tracker.sub_app_context, tracker.current_sub_session_id};
}

void bind_event(SQLite::Statement& st, std::string_view type, const EventFields& f, int64_t timestamp,
                const std::optional<std::string>& metadata, const std::string& date) {
  st.bind(1, std::string(type));
  st.bind(2, f.app_name);
  st.bind(3, f.bundle_id);
  st.bind(4, timestamp);
  database::bind_opt(st, 5, metadata);
  st.bind(6, date);
  database::bind_opt(st, 7, f.sub_app);
  database::bind_opt(st, 8, f.sub_app_context);
  database::bind_opt(st, 9, f.session_id);
}

// The steps of a session change; each failure names itself.

void write_app_event(database::Connection& conn, AppEventKind kind, const EventFields& fields, int64_t timestamp) {
  database::step(kRecording, "Failed to record event: ", [&] {
    auto& st = conn.cached(kEventInsert);
    bind_event(st, kind == AppEventKind::Activated ? "app_activated" : "app_deactivated", fields, timestamp,
               std::nullopt, support::local_date_string(timestamp));
    st.exec();
  });
}

// Answers whether the row was there to close.
bool close_app_row(database::Connection& conn, int64_t id, int64_t start, int64_t end) {
  return database::step(kSessions, "Failed to end app session: ", [&] {
    close_session_row(conn, id, end, end - start);
    return conn.changes() > 0;
  });
}

int64_t insert_app_row(database::Connection& conn, std::optional<int64_t> id, const CurrentApp& app, int64_t start,
                       const std::optional<std::string>& sub_app, const std::optional<std::string>& sub_app_context) {
  return database::step(kSessions, "Failed to start app session: ", [&] {
    auto& st = conn.cached(
        "INSERT INTO app_sessions (id, bundle_id, app_name, start_time, end_time, duration_ms, date, sub_app, "
        "sub_app_context) VALUES (?7, ?1, ?2, ?3, ?3, 0, ?4, ?5, ?6)");
    st.bind(1, app.bundle_id);
    st.bind(2, app.name);
    st.bind(3, start);
    st.bind(4, support::local_date_string(start));
    database::bind_opt(st, 5, sub_app);
    database::bind_opt(st, 6, app_session_context(app, sub_app_context));
    database::bind_opt(st, 7, id);
    st.exec();
    return conn.last_insert_id();
  });
}

// Closes the browser-tab or project row named by the tracker at `now`, the
// moment of the switch; a row that cannot be read (or was never written) is
// left alone.
void end_sub_session(database::Connection& conn, int64_t id, int64_t now) {
  std::optional<int64_t> start;
  try {
    auto& select = conn.cached("SELECT start_time FROM app_sessions WHERE id = ?1");
    select.bind(1, id);
    if (select.executeStep()) start = database::read_i64(select, 0);
    select.reset();
  } catch (const std::exception&) {
    return;
  }
  if (!start) return;
  const int64_t duration = now - *start;
  database::step(kSubSessions, fmt::format("Failed to end session {}: ", id),
                 [&] { close_session_row(conn, id, now, duration); });
  log::debug(kSubSessions, "Ended session {} (duration: {}ms)", id, duration);
}

// The open app row as the tracker knows it at a change, copied: the change
// may be written later, when the tracker has moved on.
struct OpenApp {
  int64_t id = 0, start = 0;
  EventFields fields;
  // While the user is idle: since when, and the row the idle period goes to.
  std::optional<int64_t> idle_since;
  int64_t idle_row = 0;
};

std::optional<OpenApp> open_app(const ActivityTracker& tracker) {
  if (!tracker.current_app || !tracker.session_start || !tracker.current_session_id) return std::nullopt;
  return OpenApp{*tracker.current_session_id, *tracker.session_start, event_fields(tracker, *tracker.current_app),
                 tracker.idle_start, tracker.current_sub_session_id.value_or(*tracker.current_session_id)};
}

std::vector<int64_t> closed_rows(const std::optional<OpenApp>& app, std::optional<int64_t> sub_row = {}) {
  std::vector<int64_t> rows;
  if (app) rows.push_back(app->id);
  if (sub_row) rows.push_back(*sub_row);
  return rows;
}

// Inside a change: closes the open session at `at` with its app_deactivated
// event (none for a row that was never written).
// A user idle at the close keeps the idle period up to it in the session
// left; the next session's part is recorded once the user is back.
void close_open_session(database::Connection& conn, const std::optional<OpenApp>& open, int64_t at) {
  if (!open) return;
  if (close_app_row(conn, open->id, open->start, at))
    write_app_event(conn, AppEventKind::Deactivated, open->fields, at);
  if (open->idle_since) record_idle_period(conn, open->idle_row, *open->idle_since, at);
}

// An idle user's period in a session opening at `now` begins with it.
void idle_from(ActivityTracker& tracker, int64_t now) {
  if (tracker.idle_start) tracker.idle_start = now;
}

// Opens the session of `app` at `now` with its app_activated event, on its
// own change; the tracker takes it over once it is kept.
bool open_session(ActivityTracker& tracker, database::Pool& pool, const CurrentApp& app, int64_t now) {
  database::Change change;
  change.at = now;
  change.opens_row = true;
  change.write = [app, now, sub_app = tracker.sub_app, context = tracker.sub_app_context,
                  fields = event_fields(tracker, app)](database::Connection& conn, std::optional<int64_t> id) {
    const int64_t row = insert_app_row(conn, id, app, now, sub_app, context);
    write_app_event(conn, AppEventKind::Activated, fields, now);
    return row;
  };
  const auto kept = database::session_changes(pool).keep(kSessions, std::move(change));
  if (!kept) return false;
  tracker.current_app = app;
  tracker.session_start = now;
  tracker.current_session_id = kept.row_id;
  idle_from(tracker, now);
  return true;
}

// Closes the open session at `at` on its own change.
bool keep_close(const ActivityTracker& tracker, database::Pool& pool, int64_t at) {
  const auto open = open_app(tracker);
  database::Change change;
  change.at = at;
  change.closes = closed_rows(open);
  change.write = [open, at](database::Connection& conn, std::optional<int64_t>) {
    close_open_session(conn, open, at);
    return int64_t{0};
  };
  return static_cast<bool>(database::session_changes(pool).keep(kSessions, std::move(change)));
}

}  // namespace

std::string count_metadata(uint64_t count) { return "{\"count\":" + std::to_string(count) + "}"; }

std::optional<std::string> app_session_context(const CurrentApp& app, const std::optional<std::string>& context) {
  if (!app.app_path && !context) return std::nullopt;
  return support::to_json_text(support::to_json(tracking::AppRowContext{app.app_path, context}));
}

void start_activity_tracker(ActivityTracker& tracker, database::Pool& pool, platform::Platform* platform,
                            FrontApp front) {
  if (tracker.is_tracking) return;
  tracker.is_tracking = true;
  log::info(kTracker, "Activity tracker starting...");
  if (!platform) {
    log::info(kTracker, "Activity tracker started");
    return;
  }
  for (auto& app : get_running_apps(*platform)) tracker.running_apps[app.bundle_id] = app;
  if (front) {
    if (auto app = front(*platform)) open_session(tracker, pool, std::move(*app), support::clock().now_ms());
  }
  log::info(kTracker, "Activity tracker started");
}

int64_t input_moment(int64_t until_ms, std::optional<int64_t> open_since) {
  const int64_t now = support::clock().now_ms();
  // Just inside the session being left: a report placing counts by time
  // would give a count stamped at the switch itself to the next one.
  const int64_t at = until_ms != 0 ? std::min(until_ms - 1, now) : now;
  return open_since ? std::max(at, *open_since) : at;
}

int64_t moment_of(int64_t at_ms, std::optional<int64_t> open_since) {
  const int64_t at = at_ms != 0 ? at_ms : support::clock().now_ms();
  return open_since ? std::max(at, *open_since) : at;
}

bool switch_app_session(ActivityTracker& tracker, database::Pool& pool, CurrentApp app, int64_t at_ms) {
  const int64_t now = moment_of(at_ms, tracker.session_start);
  const auto open = open_app(tracker);
  const auto sub_row = tracker.current_sub_session_id;
  database::Change change;
  change.at = now;
  change.opens_row = true;
  change.closes = closed_rows(open, sub_row);
  change.write = [open, sub_row, app, now](database::Connection& conn, std::optional<int64_t> id) {
    close_open_session(conn, open, now);
    if (sub_row) end_sub_session(conn, *sub_row, now);
    // The new session starts without a sub-application: its project or tab
    // follows once the caller has handled it.
    const int64_t row = insert_app_row(conn, id, app, now, std::nullopt, std::nullopt);
    write_app_event(conn, AppEventKind::Activated, EventFields{app.name, app.bundle_id, {}, {}, {}}, now);
    return row;
  };
  const auto kept = database::session_changes(pool).keep(kSessions, std::move(change));
  if (!kept) return false;
  const auto id = kept.row_id;
  reset_break_timer(tracker.break_reminder);
  tracker.sub_app.reset();
  tracker.sub_app_context.reset();
  tracker.current_sub_session_id.reset();
  tracker.current_session_id = id;
  const std::string name = app.name;
  tracker.current_app = std::move(app);
  tracker.session_start = now;
  idle_from(tracker, now);
  log::info(kTracker, "[BREAK] Calling break_reminder.start() for app: {}", name);
  start_break_timer(tracker.break_reminder);
  return true;
}

bool end_current_app_session(ActivityTracker& tracker, database::Pool& pool, int64_t at_ms) {
  if (!keep_close(tracker, pool, moment_of(at_ms, tracker.session_start))) return false;
  reset_break_timer(tracker.break_reminder);
  tracker.current_app.reset();
  tracker.current_session_id.reset();
  tracker.session_start.reset();
  tracker.sub_app.reset();
  tracker.sub_app_context.reset();
  tracker.current_sub_session_id.reset();
  return true;
}

bool stop_activity_tracker(ActivityTracker& tracker, database::Pool& pool) {
  if (!tracker.is_tracking) return true;
  if (!keep_close(tracker, pool, moment_of(0, tracker.session_start))) return false;
  tracker.is_tracking = false;
  tracker.current_app.reset();
  tracker.current_session_id.reset();
  tracker.session_start.reset();
  log::info(kTracker, "Activity tracker stopped");
  return true;
}

bool reopen_after_clear(ActivityTracker& tracker, database::Pool& pool) {
  forget_open_rows(tracker);
  // What waited belonged to the deleted rows.
  database::session_changes(pool).forget();
  if (!tracker.current_app) return true;
  const int64_t now = support::clock().now_ms();
  database::Change change;
  change.at = now;
  change.opens_row = true;
  change.write = [app = *tracker.current_app, now](database::Connection& conn, std::optional<int64_t> id) {
    return insert_app_row(conn, id, app, now, std::nullopt, std::nullopt);
  };
  const auto kept = database::session_changes(pool).keep(kSessions, std::move(change));
  if (!kept) return false;
  tracker.current_session_id = kept.row_id;
  tracker.session_start = now;
  return true;
}

void forget_open_rows(ActivityTracker& tracker) {
  tracker.current_session_id.reset();
  tracker.current_sub_session_id.reset();
  tracker.sub_app.reset();
  tracker.sub_app_context.reset();
  tracker.idle_start.reset();
}

void adopt_sub_session(ActivityTracker& tracker, const std::string& bundle_id, std::optional<int64_t> session_id) {
  if (tracker.current_app && tracker.current_app->bundle_id == bundle_id && !tracker.current_sub_session_id)
    tracker.current_sub_session_id = session_id;
}

void note_idle_start(ActivityTracker& tracker, int64_t start) {
  reset_break_timer(tracker.break_reminder);
  tracker.idle_start = start;
}

std::optional<int64_t> take_idle_start(ActivityTracker& tracker) { return std::exchange(tracker.idle_start, std::nullopt); }

void record_idle_period(database::Connection& conn, int64_t id, int64_t last_input, int64_t end) {
  database::step(kTracker, "Failed to record idle period: ", [&] {
    std::optional<int64_t> session_start;
    auto& select = conn.cached("SELECT start_time FROM app_sessions WHERE id = ?1");
    select.bind(1, id);
    if (select.executeStep()) session_start = database::read_opt_i64(select, 0);
    select.reset();
    // The last input may lie before the session began (another application
    // was in front then): the period starts no earlier than its session.
    const int64_t start = std::max(last_input, session_start.value_or(last_input));
    if (start >= end) return;
    auto& st = conn.cached(
        "INSERT INTO session_idle_periods (session_id, start_time, end_time, duration_ms) VALUES (?, ?, ?, ?)");
    st.bind(1, id);
    st.bind(2, start);
    st.bind(3, end);
    st.bind(4, end - start);
    st.exec();
    log::debug(kTracker, "Recorded idle period (session_id={}, start={}, end={}, duration={}ms)", id, start, end,
               end - start);
  });
}

void close_session_row(database::Connection& conn, int64_t id, int64_t end, int64_t duration_ms) {
  auto& st = conn.cached("UPDATE app_sessions SET end_time = ?1, duration_ms = ?2 WHERE id = ?3");
  st.bind(1, end);
  st.bind(2, duration_ms);
  st.bind(3, id);
  st.exec();
}

void close_sub_app_row(database::Connection& conn, int64_t id, int64_t start, int64_t end, std::string_view target,
                       std::string_view kind) {
  database::step(target, fmt::format("Failed to end {} session: ", kind),
                 [&] { close_session_row(conn, id, end, end - start); });
  log::debug(target, "Ended {} session {} (duration: {}ms)", kind, id, end - start);
}

int64_t insert_sub_app_session(database::Connection& conn, std::optional<int64_t> id, std::string_view session_type,
                               const std::string& app_name, const std::string& bundle_id, int64_t start,
                               const std::optional<std::string>& sub_app, const Json& context) {
  const std::string date = support::local_date_string(start);
  auto& st = conn.cached(
      "INSERT INTO app_sessions (id, app_name, bundle_id, session_type, start_time, end_time, duration_ms, date, "
      "sub_app, sub_app_context) VALUES (?8, ?1, ?2, ?3, ?4, ?4, 0, ?5, ?6, ?7)");
  st.bind(1, app_name);
  st.bind(2, bundle_id);
  st.bind(3, std::string(session_type));
  st.bind(4, start);
  st.bind(5, date);
  database::bind_opt(st, 6, sub_app);
  st.bind(7, support::to_json_text(context));
  database::bind_opt(st, 8, id);
  st.exec();
  return conn.last_insert_id();
}

CountedInput counted_input(const types::AppSettings& settings) {
  return {settings.track_keystrokes, settings.track_mouse_clicks};
}

void record_input_counts(const support::Guarded<ActivityTracker>& guarded, database::Pool& pool,
                         CountedInput counted, uint64_t keystrokes, uint64_t clicks, int64_t until_ms) {
  if (!counted.keystrokes) keystrokes = 0;
  if (!counted.clicks) clicks = 0;
  if (keystrokes == 0 && clicks == 0) return;

  auto tracker = guarded.read();
  if (!tracker->current_app) return;
  const int64_t timestamp = input_moment(until_ms, tracker->session_start);
  // Keys and clicks belong to the tab or project in front, else to the
  // application's own session, so every report that joins on the session
  // finds them.
  auto fields = event_fields(*tracker, *tracker->current_app);
  if (!fields.session_id) fields.session_id = tracker->current_session_id;
  database::Change change;
  change.at = timestamp;
  change.write = [keystrokes, clicks, timestamp, fields = std::move(fields)](database::Connection& conn,
                                                                             std::optional<int64_t>) {
    const std::string date = support::local_date_string(timestamp);
    const auto insert = [&](std::string_view type, uint64_t count, std::string_view failure) {
      try {
        // Handed out again, the statement is reset and unbound, whatever the
        // other kind's insert left in it.
        auto& stmt = conn.cached(kEventInsert);
        bind_event(stmt, type, fields, timestamp, count_metadata(count), date);
        stmt.exec();
      } catch (const std::exception& e) {
        // A row the database refuses stays out; the other kind still counts.
        // Anything else (a full disk) keeps both for later.
        if (!database::is_refusal(e)) throw;
        log::error(kRecording, "{}{}", failure, e.what());
      }
    };
    if (keystrokes > 0) insert("keystroke", keystrokes, "Failed to insert keystroke batch: ");
    if (clicks > 0) insert("mouse_click", clicks, "Failed to insert click batch: ");
    return int64_t{0};
  };
  if (database::session_changes(pool).keep(kRecording, std::move(change)))
    log::debug(kRecording, "Recorded {} keystrokes and {} clicks in batch (2 rows max)", keystrokes, clicks);
}

void set_sub_app(ActivityTracker& tracker, const std::optional<std::string>& sub_app, std::string context,
                 std::optional<int64_t> sub_session_id) {
  if (on_sub_app_change(tracker.break_reminder, sub_app) && tracker.is_tracking) start_break_timer(tracker.break_reminder);
  tracker.sub_app = sub_app;
  tracker.sub_app_context = std::move(context);
  tracker.current_sub_session_id = sub_session_id;
}

void cleanup_running_apps(ActivityTracker& tracker, platform::Platform& platform) {
  std::set<std::string> running;
  for (const auto& app : get_running_apps(platform)) running.insert(app.bundle_id);
  size_t removed = 0;
  for (auto it = tracker.running_apps.begin(); it != tracker.running_apps.end();) {
    if (running.count(it->first)) {
      ++it;
    } else {
      it = tracker.running_apps.erase(it);
      ++removed;
    }
  }
  if (removed > 0)
    log::debug(kTracker, "Cleaned up {} stale entries from running_apps (now {} entries)", removed,
               tracker.running_apps.size());
}

std::vector<CurrentApp> get_running_apps(platform::Platform& platform) {
  std::vector<CurrentApp> apps;
  for (const auto& a : platform.running_applications()) {
    if (a.bundle_id.empty() || a.name.empty()) continue;
    const int32_t pid = a.pid < INT32_MIN || a.pid > INT32_MAX ? 0 : static_cast<int32_t>(a.pid);
    apps.push_back(CurrentApp{support::sanitize_utf8(a.name), support::sanitize_utf8(a.bundle_id), pid, std::nullopt,
                              std::nullopt});
  }
  return apps;
}

}  // namespace tamrix::services::activity_tracker

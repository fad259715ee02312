#include "tracking/earlier_runs.h"

#include "database/rows.h"
#include "support/log.h"

namespace tamrix::tracking {
namespace {

constexpr std::string_view kTarget = "tamrix_lib::tracking::sessions";

// The latest moment the earlier run wrote down: an event, or the end its
// polling loop last gave an open session (those are among the last rows).
std::optional<int64_t> last_recorded_moment(database::Connection& conn) {
  auto st = conn.prepare(
      "SELECT MAX(t) FROM ("
      "SELECT MAX(timestamp) AS t FROM activity_events "
      "UNION ALL SELECT MAX(end_time) FROM (SELECT end_time FROM app_sessions ORDER BY id DESC LIMIT 16))");
  if (!st.executeStep()) return std::nullopt;
  return database::read_opt_i64(st, 0);
}

void close_pomodoro_rows(database::Connection& conn) {
  const auto last = last_recorded_moment(conn);
  auto intervals = conn.prepare(
      "UPDATE pomodoro_intervals SET status = 'skipped', "
      "end_time = MIN(MAX(COALESCE(?1, start_time), start_time), start_time + planned_ms), "
      "actual_ms = MIN(MAX(COALESCE(?1, start_time), start_time), start_time + planned_ms) - start_time "
      "WHERE status = 'running'");
  database::bind_opt(intervals, 1, last);
  const int skipped = intervals.exec();
  // Each session ends with its last interval; its totals are what its
  // intervals add up to.
  auto sessions = conn.prepare(
      "UPDATE pomodoro_sessions SET status = 'cancelled', "
      "end_time = MAX(start_time, COALESCE((SELECT MAX(COALESCE(i.end_time, i.start_time)) FROM pomodoro_intervals i "
      "WHERE i.pomodoro_session_id = pomodoro_sessions.id), start_time)), "
      "completed_sessions = (SELECT COUNT(*) FROM pomodoro_intervals i WHERE i.pomodoro_session_id = "
      "pomodoro_sessions.id AND i.type = 'focus' AND i.status = 'completed'), "
      "actual_focus_ms = (SELECT COALESCE(SUM(i.actual_ms), 0) FROM pomodoro_intervals i WHERE "
      "i.pomodoro_session_id = pomodoro_sessions.id AND i.type = 'focus'), "
      "actual_break_ms = (SELECT COALESCE(SUM(i.actual_ms), 0) FROM pomodoro_intervals i WHERE "
      "i.pomodoro_session_id = pomodoro_sessions.id AND i.type <> 'focus') "
      "WHERE status = 'running'");
  const int cancelled = sessions.exec();
  if (skipped > 0 || cancelled > 0)
    log::info(kTarget, "Closed {} pomodoro sessions and {} intervals left running by an earlier run", cancelled,
              skipped);
}

}  // namespace

void close_rows_of_earlier_runs(database::Connection& conn) {
  // Another program's write lock is not waited for here: the start goes on.
  conn.execute("PRAGMA busy_timeout = 100");
  try {
    database::immediate_transaction(conn, [&] { close_pomodoro_rows(conn); });
  } catch (const std::exception& e) {
    // They stay "running" until a later start manages it; this one goes on.
    log::error(kTarget, "Failed to close the pomodoro rows of an earlier run: {}", e.what());
  }
  conn.execute("PRAGMA busy_timeout = 5000");
}

}  // namespace tamrix::tracking

#include "commands/pomodoro/history.h"

#include <SQLiteCpp/Exception.h>

#include <functional>

#include "database/record_rows.h"
#include "services/pomodoro_timer/state.h"

namespace tamrix::commands::pomodoro {
namespace {

// Runs a cached query and reads its rows as T; see the header for the failure rules.
template <class T>
Json collect(database::Pool& pool, const std::string& sql, const std::function<void(SQLite::Statement&)>& bind,
             database::Odd odd = database::Odd::SkipRow) {
  auto conn = pool.get_connection();
  std::vector<T> rows;
  try {
    auto& stmt = conn->cached(sql);
    bind(stmt);
    rows = database::read_records<T>(stmt, odd);
  } catch (const SQLite::Exception&) {
    return Json::array();
  }
  conn->reset_statements();
  return support::to_json(rows);
}

}  // namespace

Json sessions_between(database::Pool& pool, const std::string& start, const std::string& end) {
  // An end that is not an integer reads as none.
  static const std::string sql = "SELECT " + database::column_list<PomodoroSession>() +
                                 " FROM pomodoro_sessions WHERE date BETWEEN ?1 AND ?2 ORDER BY start_time DESC";
  return collect<PomodoroSession>(
      pool, sql,
      [&](SQLite::Statement& s) {
        s.bind(1, start);
        s.bind(2, end);
      },
      database::Odd::Absent);
}

Json session_intervals(database::Pool& pool, int64_t session_id) {
  static const std::string sql = "SELECT " + database::column_list<PomodoroInterval>() +
                                 " FROM pomodoro_intervals WHERE pomodoro_session_id = ?1 ORDER BY start_time ASC";
  return collect<PomodoroInterval>(pool, sql, [&](SQLite::Statement& s) { s.bind(1, session_id); });
}

Json session_app_usage(database::Pool& pool, int64_t session_id) {
  return collect<PomodoroAppUsage>(
      pool,
      "SELECT s.id, s.bundle_id, s.app_name, s.sub_app,\n"
      "       MAX(s.start_time, ps.start_time) AS start_time,\n"
      "       MIN(COALESCE(s.end_time, ps.end_time), COALESCE(ps.end_time, s.end_time)) AS end_time,\n"
      "       MAX(0, MIN(COALESCE(s.end_time, ps.end_time), COALESCE(ps.end_time, s.end_time))"
      " - MAX(s.start_time, ps.start_time)) AS duration_ms,\n"
      "       pas.was_blocked\n"
      "FROM app_sessions s\n"
      "JOIN pomodoro_app_sessions pas ON s.id = pas.app_session_id\n"
      "JOIN pomodoro_sessions ps ON pas.pomodoro_session_id = ps.id\n"
      "WHERE pas.pomodoro_session_id = ?1\n"
      "  AND (s.session_type IN ('browser_tab', 'project')\n"
      "       OR ((s.session_type = 'app' OR s.session_type IS NULL)\n"
      "           AND NOT EXISTS (SELECT 1 FROM pomodoro_app_sessions pas2\n"
      "                           JOIN app_sessions s2 ON s2.id = pas2.app_session_id\n"
      "                           WHERE pas2.pomodoro_session_id = ?1 AND s2.bundle_id = s.bundle_id\n"
      "                             AND s2.session_type IN ('browser_tab', 'project'))))\n"
      "ORDER BY start_time ASC",  // the overlap's start: an output name comes first
      [&](SQLite::Statement& s) { s.bind(1, session_id); });
}

}  // namespace tamrix::commands::pomodoro

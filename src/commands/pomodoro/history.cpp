#include "commands/pomodoro/history.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <functional>

#include "database/rows.h"
#include "services/pomodoro_timer/state.h"

namespace tamrix::commands::pomodoro {
namespace {

namespace timer = services::pomodoro_timer;
using database::read_i32;
using database::read_i64;
using database::read_text;

// Runs a cached query and maps each row; see the header for the failure rules.
Json collect(database::Pool& pool, const std::string& sql, const std::function<void(SQLite::Statement&)>& bind,
             const std::function<Json(SQLite::Statement&)>& map_row) {
  Json out = Json::array();
  auto conn = pool.get_connection();
  bool started = false;
  try {
    auto& stmt = conn->cached(sql);
    bind(stmt);
    while (stmt.executeStep()) {
      started = true;
      try {
        out.push_back(map_row(stmt));
      } catch (const database::RowError&) {
      }
    }
  } catch (const SQLite::Exception&) {
    if (!started) return Json::array();
  }
  conn->reset_statements();
  return out;
}

// NULL or anything but an integer reads as absent.
std::optional<int64_t> integer_or_absent(SQLite::Statement& s, int column) {
  if (s.getColumn(column).getType() != SQLITE_INTEGER) return std::nullopt;
  return s.getColumn(column).getInt64();
}

std::vector<timer::PomodoroAllowedTarget> stored_targets(const std::string& text) {
  auto parsed = support::parse_strict(text);
  if (!parsed.value) return {};
  std::string error;
  auto targets = timer::allowed_targets_from_json(*parsed.value, error);
  return targets ? std::move(*targets) : std::vector<timer::PomodoroAllowedTarget>{};
}

Json session_row(SQLite::Statement& s) {
  const std::string targets = read_text(s, 11);
  return support::to_json(PomodoroSession{.id = read_i64(s, 0),
                                          .start_time = read_i64(s, 1),
                                          .end_time = integer_or_absent(s, 2),
                                          .planned_focus_ms = read_i64(s, 3),
                                          .planned_break_ms = read_i64(s, 4),
                                          .planned_long_break_ms = read_i64(s, 5),
                                          .planned_sessions = read_i32(s, 6),
                                          .completed_sessions = read_i32(s, 7),
                                          .actual_focus_ms = read_i64(s, 8),
                                          .actual_break_ms = read_i64(s, 9),
                                          .status = read_text(s, 10),
                                          .allowed_targets = stored_targets(targets),
                                          .date = read_text(s, 12),
                                          .created_at = read_i64(s, 13)});
}

Json interval_row(SQLite::Statement& s) {
  return support::to_json(PomodoroInterval{.id = read_i64(s, 0),
                                           .pomodoro_session_id = read_i64(s, 1),
                                           .type = read_text(s, 2),
                                           .sequence_number = read_i32(s, 3),
                                           .planned_ms = read_i64(s, 4),
                                           .actual_ms = read_i64(s, 5),
                                           .start_time = read_i64(s, 6),
                                           .end_time = database::read_opt_i64(s, 7),
                                           .status = read_text(s, 8)});
}

Json app_usage_row(SQLite::Statement& s) {
  return support::to_json(PomodoroAppUsage{.id = read_i64(s, 0),
                                           .bundle_id = read_text(s, 1),
                                           .app_name = read_text(s, 2),
                                           .sub_app = database::read_opt_text(s, 3),
                                           .start_time = read_i64(s, 4),
                                           .end_time = database::read_opt_i64(s, 5),
                                           .duration_ms = database::read_opt_i64(s, 6),
                                           .was_blocked = read_i64(s, 7) != 0});
}

}  // namespace

Json sessions_between(database::Pool& pool, const std::string& start, const std::string& end) {
  return collect(
      pool,
      "SELECT id, start_time, end_time, planned_focus_ms, planned_break_ms, planned_long_break_ms, "
      "planned_sessions, completed_sessions, actual_focus_ms, actual_break_ms, status, allowed_targets, date, "
      "created_at FROM pomodoro_sessions WHERE date BETWEEN ?1 AND ?2 ORDER BY start_time DESC",
      [&](SQLite::Statement& s) {
        s.bind(1, start);
        s.bind(2, end);
      },
      session_row);
}

Json session_intervals(database::Pool& pool, int64_t session_id) {
  return collect(
      pool,
      "SELECT id, pomodoro_session_id, type, sequence_number, planned_ms, actual_ms, start_time, end_time, status "
      "FROM pomodoro_intervals WHERE pomodoro_session_id = ?1 ORDER BY start_time ASC",
      [&](SQLite::Statement& s) { s.bind(1, session_id); }, interval_row);
}

Json session_app_usage(database::Pool& pool, int64_t session_id) {
  return collect(
      pool,
      "SELECT s.id, s.bundle_id, s.app_name, s.sub_app,\n"
      "       MAX(s.start_time, ps.start_time) AS overlap_start,\n"
      "       MIN(COALESCE(s.end_time, ps.end_time), COALESCE(ps.end_time, s.end_time)) AS overlap_end,\n"
      "       MAX(0, MIN(COALESCE(s.end_time, ps.end_time), COALESCE(ps.end_time, s.end_time))"
      " - MAX(s.start_time, ps.start_time)) AS overlap_duration,\n"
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
      "ORDER BY overlap_start ASC",
      [&](SQLite::Statement& s) { s.bind(1, session_id); }, app_usage_row);
}

}  // namespace tamrix::commands::pomodoro

#include "services/pomodoro_timer/records.h"

#include <SQLiteCpp/Exception.h>

#include "database/change_queue.h"
#include "support/clock.h"
#include "support/dates.h"
#include "support/log.h"

namespace tamrix::services::pomodoro_timer {
namespace {

constexpr std::string_view kTarget = "tamrix_lib::commands::pomodoro::helpers";

constexpr const char* kCompleteInterval =
    "UPDATE pomodoro_intervals SET\n"
    "                status = 'completed',\n"
    "                actual_ms = ?1,\n"
    "                end_time = ?2\n"
    "            WHERE id = ?3";
constexpr const char* kSkipInterval =
    "UPDATE pomodoro_intervals SET\n"
    "                status = 'skipped',\n"
    "                actual_ms = ?1,\n"
    "                end_time = ?2\n"
    "            WHERE id = ?3";

void close_interval_row(database::Connection& conn, const char* sql, int64_t interval_id, int64_t actual_ms,
                        int64_t end_time) {
  auto stmt = conn.prepare(sql);
  stmt.bind(1, actual_ms);
  stmt.bind(2, end_time);
  stmt.bind(3, interval_id);
  stmt.exec();
}


}  // namespace

std::string_view interval_type_text(IntervalType type) {
  switch (type) {
    case IntervalType::Focus: return "focus";
    case IntervalType::ShortBreak: return "short_break";
    case IntervalType::LongBreak: return "long_break";
  }
  return "focus";
}

int64_t insert_interval(database::Connection& conn, int64_t session_id, IntervalType type, uint32_t sequence_number,
                        int64_t planned_ms, int64_t start_time) {
  auto stmt = conn.prepare(
      "INSERT INTO pomodoro_intervals (\n"
      "                pomodoro_session_id, type, sequence_number, planned_ms,\n"
      "                actual_ms, start_time, status\n"
      "            ) VALUES (?1, ?2, ?3, ?4, 0, ?5, 'running')");
  stmt.bind(1, session_id);
  stmt.bind(2, std::string(interval_type_text(type)));
  stmt.bind(3, static_cast<int64_t>(sequence_number));
  stmt.bind(4, planned_ms);
  stmt.bind(5, start_time);
  stmt.exec();
  return conn.last_insert_id();
}

void complete_interval(database::Connection& conn, int64_t interval_id, int64_t actual_ms, int64_t end_time) {
  close_interval_row(conn, kCompleteInterval, interval_id, actual_ms, end_time);
}

std::optional<int64_t> create_interval(database::Pool& pool, int64_t session_id, IntervalType type,
                                       uint32_t sequence_number, int64_t planned_ms, int64_t start_time) {
  auto conn = pool.get_connection();
  try {
    const int64_t id = insert_interval(*conn, session_id, type, sequence_number, planned_ms, start_time);
    log::info(kTarget, "Created {} interval #{} for session {}", interval_type_text(type), sequence_number,
              session_id);
    return id;
  } catch (const SQLite::Exception& e) {
    log::error(kTarget, "Failed to create interval: {}", e.what());
    return std::nullopt;
  }
}

void skip_interval(database::Pool& pool, int64_t interval_id, int64_t actual_ms, int64_t end_time) {
  auto conn = pool.get_connection();
  try {
    close_interval_row(*conn, kSkipInterval, interval_id, actual_ms, end_time);
  } catch (const SQLite::Exception& e) {
    log::error(kTarget, "Failed to skip interval {}: {}", interval_id, e.what());
    return;
  }
  log::info(kTarget, "Skipped interval {} after {}ms", interval_id, actual_ms);
}

void link_app_session(database::Pool& pool, int64_t pomodoro_session_id, int64_t app_session_id, bool was_blocked) {
  // Behind the session's own change: its row may still wait to be written.
  database::keep_write(pool, kTarget, support::clock().now_ms(), [=](database::Connection& conn) {
    database::step(kTarget, fmt::format("Failed to link app_session {} to pomodoro {}: ", app_session_id,
                                        pomodoro_session_id),
                   [&] {
                     auto& stmt = conn.cached(
                         "INSERT OR IGNORE INTO pomodoro_app_sessions (pomodoro_session_id, app_session_id, was_blocked)\n"
                         "             VALUES (?1, ?2, ?3)");
                     stmt.bind(1, pomodoro_session_id);
                     stmt.bind(2, app_session_id);
                     stmt.bind(3, was_blocked ? 1 : 0);
                     stmt.exec();
                   });
    log::debug(kTarget, "Linked app_session {} to pomodoro {} [{}]", app_session_id, pomodoro_session_id,
               was_blocked ? "blocked" : "allowed");
  });
}

SessionInsert insert_session_row(database::Pool& pool, const PomodoroConfig& config, int64_t start_time) {
  std::string targets = "[]";
  try {
    targets = support::to_json_text(allowed_targets_to_json(config.allowed_targets));
  } catch (const std::exception&) {
  }
  auto conn = pool.get_connection();
  try {
    auto stmt = conn->prepare(
        "INSERT INTO pomodoro_sessions (\n"
        "                start_time, planned_focus_ms, planned_break_ms, planned_long_break_ms,\n"
        "                planned_sessions, status, allowed_targets, date, created_at\n"
        "            ) VALUES (?1, ?2, ?3, ?4, ?5, 'running', ?6, ?7, ?8)");
    stmt.bind(1, start_time);
    stmt.bind(2, static_cast<int64_t>(config.duration_seconds) * 1000);
    stmt.bind(3, static_cast<int64_t>(config.break_seconds) * 1000);
    stmt.bind(4, static_cast<int64_t>(config.long_break_seconds) * 1000);
    stmt.bind(5, config.sessions_before_long_break);
    stmt.bind(6, targets);
    stmt.bind(7, support::local_date_string(start_time));
    stmt.bind(8, start_time);
    stmt.exec();
    return {conn->last_insert_id(), {}};
  } catch (const SQLite::Exception& e) {
    return {std::nullopt, e.what()};
  }
}

void close_session_row(database::Pool& pool, int64_t session_id, std::string_view final_status, int64_t end_time,
                       const SessionTotals& totals) {
  auto conn = pool.get_connection();
  try {
    auto stmt = conn->prepare(
        "UPDATE pomodoro_sessions SET\n"
        "                status = ?1,\n"
        "                end_time = ?2,\n"
        "                completed_sessions = ?3,\n"
        "                actual_focus_ms = ?4,\n"
        "                actual_break_ms = ?5\n"
        "            WHERE id = ?6 AND status = 'running'");
    stmt.bind(1, std::string(final_status));
    stmt.bind(2, end_time);
    stmt.bind(3, static_cast<int64_t>(totals.completed_sessions));
    stmt.bind(4, static_cast<int64_t>(totals.focus_seconds * 1000));
    stmt.bind(5, static_cast<int64_t>(totals.break_seconds * 1000));
    stmt.bind(6, session_id);
    stmt.exec();
  } catch (const SQLite::Exception&) {
    // The timer has already changed; the row keeps its last state.
  }
}

}  // namespace tamrix::services::pomodoro_timer

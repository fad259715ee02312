#pragma once
// The history a pomodoro leaves in the database: its session row, its focus
// and break intervals, and links to the app sessions used during it.
// Database errors are logged and swallowed (the timer goes on); only a
// missing pooled connection escapes, as DbError, and ends the caller.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/pool.h"
#include "services/pomodoro_timer/state.h"

namespace tamrix::services::pomodoro_timer {

enum class IntervalType { Focus, ShortBreak, LongBreak };

// "focus", "short_break", "long_break".
std::string_view interval_type_text(IntervalType type);

// The tick's interval writes, inside its change; database errors escape.
int64_t insert_interval(database::Connection& conn, int64_t session_id, IntervalType type, uint32_t sequence_number,
                        int64_t planned_ms, int64_t start_time);
// Closes an interval that ran out ("completed").
void complete_interval(database::Connection& conn, int64_t interval_id, int64_t actual_ms, int64_t end_time);

// Opens a "running" interval; answers its row id, or nothing on failure.
std::optional<int64_t> create_interval(database::Pool& pool, int64_t session_id, IntervalType type,
                                       uint32_t sequence_number, int64_t planned_ms, int64_t start_time);
// Closes an interval that was cut short ("skipped").
void skip_interval(database::Pool& pool, int64_t interval_id, int64_t actual_ms, int64_t end_time);
// One link per pair; linking again keeps the first row and its flag. Written
// in order with `pool`'s session changes, behind a session still waiting.
void link_app_session(database::Pool& pool, int64_t pomodoro_session_id, int64_t app_session_id, bool was_blocked);

// Inserts the "running" session row of a pomodoro started at `start_time`
// with `config`; answers its id, or the database's message on failure.
struct SessionInsert {
  std::optional<int64_t> id;
  std::string error;
};
SessionInsert insert_session_row(database::Pool& pool, const PomodoroConfig& config, int64_t start_time);

// Closes the row `session_id` with the final totals, only while it is still
// "running", so a row closed once keeps its first ending. Failures are ignored.
struct SessionTotals {
  uint32_t completed_sessions = 0;
  uint64_t focus_seconds = 0;
  uint64_t break_seconds = 0;
};
void close_session_row(database::Pool& pool, int64_t session_id, std::string_view final_status, int64_t end_time,
                       const SessionTotals& totals);

}  // namespace tamrix::services::pomodoro_timer

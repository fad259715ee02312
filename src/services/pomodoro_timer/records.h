#pragma once
// The history a pomodoro leaves in the database: its session row, its focus
// and break intervals, and links to the app sessions used during it. Each
// is a change kept in capture's queue (change_queue.h), in order with the
// session rows it names; a row's id is chosen in memory, so the timer knows
// it at once, and the caller writes what waits once it let go of the
// timer. Nothing here waits for the database.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/change_queue.h"
#include "services/pomodoro_timer/state.h"

namespace tamrix::services::pomodoro_timer {

enum class IntervalType { Focus, ShortBreak, LongBreak };
TAMRIX_TEXTS(IntervalType, "PomodoroIntervalType", {IntervalType::Focus, "focus"},
             {IntervalType::ShortBreak, "short_break"}, {IntervalType::LongBreak, "long_break"});

// The statements of an interval opening "running", and of one that ran out ("completed").
database::Statement insert_interval(int64_t id, int64_t session_id, IntervalType type, uint32_t sequence_number,
                                    int64_t planned_ms, int64_t start_time);
database::Statement complete_interval(int64_t interval_id, int64_t actual_ms, int64_t end_time);

// Opens a "running" interval; answers its row id.
int64_t create_interval(database::ChangeQueue& queue, int64_t session_id, IntervalType type, uint32_t sequence_number,
                        int64_t planned_ms, int64_t start_time);
// Closes an interval that was cut short ("skipped").
void skip_interval(database::ChangeQueue& queue, int64_t interval_id, int64_t actual_ms, int64_t end_time);
// One link per pair; linking again keeps the first row and its flag.
void link_app_session(database::ChangeQueue& queue, int64_t pomodoro_session_id, int64_t app_session_id,
                      bool was_blocked);

// The "running" session row of a pomodoro started at `start_time` with
// `config`; answers its id.
int64_t insert_session_row(database::ChangeQueue& queue, const PomodoroConfig& config, int64_t start_time);

// Closes the row `session_id` with the final totals, only while it is still
// "running", so a row closed once keeps its first ending.
struct SessionTotals {
  uint32_t completed_sessions = 0;
  uint64_t focus_seconds = 0;
  uint64_t break_seconds = 0;
};
void close_session_row(database::ChangeQueue& queue, int64_t session_id, std::string_view final_status,
                       int64_t end_time, const SessionTotals& totals);

}  // namespace tamrix::services::pomodoro_timer

#pragma once
// Read-only views of past and running pomodoros. Every query answers an
// empty list when the database fails, leaves out rows it cannot read and
// stops at a failure while stepping, keeping the rows read so far.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/pool.h"
#include "services/pomodoro_timer/records.h"
#include "services/pomodoro_timer/state.h"
#include "support/json.h"
#include "support/record.h"

namespace tamrix::commands::pomodoro {

// A pomodoro_sessions row; a stored allow list that does not read is empty.
struct PomodoroSession {
  int64_t id = 0;
  int64_t start_time = 0;
  std::optional<int64_t> end_time;
  int64_t planned_focus_ms = 0;
  int64_t planned_break_ms = 0;
  int64_t planned_long_break_ms = 0;
  int32_t planned_sessions = 0;
  int32_t completed_sessions = 0;
  int64_t actual_focus_ms = 0;
  int64_t actual_break_ms = 0;
  services::pomodoro_timer::PomodoroRowStatus status = services::pomodoro_timer::PomodoroRowStatus::Running;
  std::vector<services::pomodoro_timer::PomodoroAllowedTarget> allowed_targets;
  std::string date;
  int64_t created_at = 0;

  static constexpr std::string_view record_name = "PomodoroSession";
  TAMRIX_FIELDS(PomodoroSession, id, start_time, end_time | omit, planned_focus_ms, planned_break_ms,
                planned_long_break_ms, planned_sessions, completed_sessions, actual_focus_ms, actual_break_ms, status,
                allowed_targets, date, created_at);
};

struct PomodoroInterval {
  int64_t id = 0;
  int64_t pomodoro_session_id = 0;
  services::pomodoro_timer::IntervalType type = services::pomodoro_timer::IntervalType::Focus;
  int32_t sequence_number = 0;
  int64_t planned_ms = 0;
  int64_t actual_ms = 0;
  int64_t start_time = 0;
  std::optional<int64_t> end_time;
  services::pomodoro_timer::IntervalStatus status = services::pomodoro_timer::IntervalStatus::Running;

  static constexpr std::string_view record_name = "PomodoroInterval";
  TAMRIX_FIELDS(PomodoroInterval, id, pomodoro_session_id, type, sequence_number, planned_ms, actual_ms, start_time,
                end_time | omit, status);
};

struct PomodoroAppUsage {
  int64_t id = 0;
  std::string bundle_id;
  std::string app_name;
  std::optional<std::string> sub_app;
  int64_t start_time = 0;
  std::optional<int64_t> end_time;
  std::optional<int64_t> duration_ms;
  bool was_blocked = false;

  static constexpr std::string_view record_name = "PomodoroAppUsage";
  TAMRIX_FIELDS(PomodoroAppUsage, id, bundle_id, app_name, sub_app | omit, start_time, end_time | omit,
                duration_ms | omit, was_blocked);
};

// [PomodoroSession] whose `date` lies in [start, end], compared as text; newest first.
Json sessions_between(database::Pool& pool, const std::string& start, const std::string& end);

// [PomodoroInterval] of one pomodoro, oldest first.
Json session_intervals(database::Pool& pool, int64_t session_id);

// [PomodoroAppUsage]: the app sessions linked to one pomodoro, cut to its
// span. A browser or IDE with linked tab or project sessions is listed by
// those, not by its plain app session.
//
//   pomodoro 10:00–10:25, app session 09:50–10:05 → start 10:00, end 10:05, 5 min
Json session_app_usage(database::Pool& pool, int64_t session_id);

}  // namespace tamrix::commands::pomodoro

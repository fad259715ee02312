#pragma once
// Read-only views of past and running pomodoros. Every query answers an
// empty list when the database fails, leaves out rows it cannot read and
// stops at a failure while stepping, keeping the rows read so far.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/pool.h"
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
  std::string status;
  std::vector<services::pomodoro_timer::PomodoroAllowedTarget> allowed_targets;
  std::string date;
  int64_t created_at = 0;

  static constexpr std::string_view record_name = "PomodoroSession";
  static constexpr auto fields = std::tuple{field("id", &PomodoroSession::id),
                                            field("startTime", &PomodoroSession::start_time),
                                            field("endTime", &PomodoroSession::end_time, Absent::Omit),
                                            field("plannedFocusMs", &PomodoroSession::planned_focus_ms),
                                            field("plannedBreakMs", &PomodoroSession::planned_break_ms),
                                            field("plannedLongBreakMs", &PomodoroSession::planned_long_break_ms),
                                            field("plannedSessions", &PomodoroSession::planned_sessions),
                                            field("completedSessions", &PomodoroSession::completed_sessions),
                                            field("actualFocusMs", &PomodoroSession::actual_focus_ms),
                                            field("actualBreakMs", &PomodoroSession::actual_break_ms),
                                            field("status", &PomodoroSession::status),
                                            field("allowedTargets", &PomodoroSession::allowed_targets),
                                            field("date", &PomodoroSession::date),
                                            field("createdAt", &PomodoroSession::created_at)};
};

struct PomodoroInterval {
  int64_t id = 0;
  int64_t pomodoro_session_id = 0;
  std::string type;
  int32_t sequence_number = 0;
  int64_t planned_ms = 0;
  int64_t actual_ms = 0;
  int64_t start_time = 0;
  std::optional<int64_t> end_time;
  std::string status;

  static constexpr std::string_view record_name = "PomodoroInterval";
  static constexpr auto fields = std::tuple{field("id", &PomodoroInterval::id),
                                            field("pomodoroSessionId", &PomodoroInterval::pomodoro_session_id),
                                            field("type", &PomodoroInterval::type),
                                            field("sequenceNumber", &PomodoroInterval::sequence_number),
                                            field("plannedMs", &PomodoroInterval::planned_ms),
                                            field("actualMs", &PomodoroInterval::actual_ms),
                                            field("startTime", &PomodoroInterval::start_time),
                                            field("endTime", &PomodoroInterval::end_time, Absent::Omit),
                                            field("status", &PomodoroInterval::status)};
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
  static constexpr auto fields = std::tuple{field("id", &PomodoroAppUsage::id),
                                            field("bundleId", &PomodoroAppUsage::bundle_id),
                                            field("appName", &PomodoroAppUsage::app_name),
                                            field("subApp", &PomodoroAppUsage::sub_app, Absent::Omit),
                                            field("startTime", &PomodoroAppUsage::start_time),
                                            field("endTime", &PomodoroAppUsage::end_time, Absent::Omit),
                                            field("durationMs", &PomodoroAppUsage::duration_ms, Absent::Omit),
                                            field("wasBlocked", &PomodoroAppUsage::was_blocked)};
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

#pragma once
// The tracked sessions behind a goal over a range of dates, each with up to
// 50 of its events, newest first. A listing, not a measurement: sessions of
// 0 ms are listed, rest days and inactive weekdays are not taken out.
//
// Sessions listed, latest start first:
//   app goal with a sub-target → the bundle's rows of that sub_app of type
//     browser_tab or project;
//   app goal, browser or IDE   → the bundle's browser_tab and project rows;
//   app goal, other app        → every row of the bundle;
//   category goal              → the category selection (category_sessions.h),
//     so a category lists the sessions its usage counts, each once.
// Events: those recorded against the session; a session without any gets
// the events of its bundle stamped within its start and end instead.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/helpers/session_records.h"
#include "database/pool.h"
#include "services/goals/goal.h"
#include "support/record.h"

namespace tamrix::commands::goals::queries {

struct GoalSession {
  int64_t id = 0;
  std::string app_name;
  std::string bundle_id;
  int64_t start_time = 0;
  int64_t end_time = 0;  // the start when never written
  int64_t duration_ms = 0;
  int64_t active_duration_ms = 0;  // always the duration
  std::string date;
  std::optional<std::string> sub_app;
  std::vector<helpers::ActivityEvent> events;
  std::vector<helpers::IdlePeriod> idle_periods;  // always empty

  static constexpr std::string_view record_name = "GoalSession";
  TAMRIX_FIELDS(GoalSession, id, app_name, bundle_id, start_time, end_time, duration_ms, active_duration_ms, date,
                sub_app | omit, events, idle_periods);
};

struct GoalSessions {
  services::goals::Goal goal;
  std::vector<GoalSession> sessions;
  std::string period_start;
  std::string period_end;

  static constexpr std::string_view record_name = "GoalSessions";
  TAMRIX_FIELDS(GoalSessions, goal, sessions, period_start, period_end);
};

inline constexpr size_t kMaxSessionEvents = 50;

// Empty when the session statement fails; a missing pooled connection
// escapes as DbError.
std::vector<GoalSession> load_goal_sessions(database::Pool& pool, const services::goals::Goal& goal,
                                            const std::string& start_date, const std::string& end_date);

}  // namespace tamrix::commands::goals::queries

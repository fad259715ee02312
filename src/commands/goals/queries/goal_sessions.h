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

#include "commands/goals/goal.h"
#include "commands/helpers/session_records.h"
#include "database/pool.h"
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
};

struct GoalSessions {
  Goal goal;
  std::vector<GoalSession> sessions;
  std::string period_start;
  std::string period_end;
};

inline constexpr size_t kMaxSessionEvents = 50;

// Empty when the session statement fails; a missing pooled connection
// escapes as DbError.
std::vector<GoalSession> load_goal_sessions(database::Pool& pool, const Goal& goal, const std::string& start_date,
                                            const std::string& end_date);

}  // namespace tamrix::commands::goals::queries

namespace tamrix::support {

template <>
struct Record<commands::goals::queries::GoalSession> {
  using T = commands::goals::queries::GoalSession;
  static constexpr std::string_view name = "GoalSession";
  static constexpr auto fields = std::tuple{field("id", &T::id),
                                            field("appName", &T::app_name),
                                            field("bundleId", &T::bundle_id),
                                            field("startTime", &T::start_time),
                                            field("endTime", &T::end_time),
                                            field("durationMs", &T::duration_ms),
                                            field("activeDurationMs", &T::active_duration_ms),
                                            field("date", &T::date),
                                            field("subApp", &T::sub_app, Absent::Omit),
                                            field("events", &T::events),
                                            field("idlePeriods", &T::idle_periods)};
};

template <>
struct Record<commands::goals::queries::GoalSessions> {
  using T = commands::goals::queries::GoalSessions;
  static constexpr std::string_view name = "GoalSessions";
  static constexpr auto fields = std::tuple{field("goal", &T::goal), field("sessions", &T::sessions),
                                            field("periodStart", &T::period_start), field("periodEnd", &T::period_end)};
};

}  // namespace tamrix::support

#pragma once
// A habit's day statuses and its week strip, from the verdicts every goal
// screen shares (goals/calculations/goal_days.h).
//
// habit_status: met, missed, in-progress, rest, inactive and future as
// judged; a day or week that is neither met nor missed (before anything was
// tracked) is no-data.
//
// calculate_week_statuses: the seven days from `week_start`, each judged as
// a day whatever the goal's period, with the day's usage as a percentage of
// the target (0 when the target is not positive) kept for every day.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commands/goals/calculations/goal_days.h"
#include "lib/contract.h"
#include "support/dates.h"
#include "support/record.h"

namespace tamrix::commands::habits {

enum class HabitDayStatus { Met, Missed, InProgress, Rest, Inactive, Future, NoData };

std::string_view status_text(HabitDayStatus status);

using goals::calculations::RestDates;
using goals::calculations::Streaks;

HabitDayStatus habit_status(goals::calculations::Verdict verdict);

struct WeekStrip {
  std::vector<HabitDayStatus> statuses;  // 7, Monday first
  std::vector<double> percentages;
};

WeekStrip calculate_week_statuses(const goals::calculations::GoalDays& days, support::CivilDate week_start);

}  // namespace tamrix::commands::habits

namespace tamrix::support {

template <>
struct Codec<commands::habits::HabitDayStatus> {
  static Json write(commands::habits::HabitDayStatus s) { return std::string(commands::habits::status_text(s)); }
};

}  // namespace tamrix::support

namespace tamrix::lib {

template <>
struct PageType<commands::habits::HabitDayStatus> {
  static std::string write(RecordShapes& s) {
    using enum commands::habits::HabitDayStatus;
    using commands::habits::status_text;
    return text_union(s, "HabitDayStatus", {status_text(Met), status_text(Missed), status_text(InProgress),
                                            status_text(Rest), status_text(Inactive), status_text(Future),
                                            status_text(NoData)});
  }
};

}  // namespace tamrix::lib

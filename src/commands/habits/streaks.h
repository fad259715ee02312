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
#include "support/fixed_text.h"
#include "support/record.h"

namespace tamrix::commands::habits {

enum class HabitDayStatus { Met, Missed, InProgress, Rest, Inactive, Future, NoData };
TAMRIX_TEXTS(HabitDayStatus, "HabitDayStatus", {HabitDayStatus::Met, "met"}, {HabitDayStatus::Missed, "missed"},
             {HabitDayStatus::InProgress, "in-progress"}, {HabitDayStatus::Rest, "rest"},
             {HabitDayStatus::Inactive, "inactive"}, {HabitDayStatus::Future, "future"},
             {HabitDayStatus::NoData, "no-data"});

inline std::string_view status_text(HabitDayStatus status) { return support::text_of(status); }

using goals::calculations::RestDates;
using goals::calculations::Streaks;

HabitDayStatus habit_status(goals::calculations::Verdict verdict);

struct WeekStrip {
  std::vector<HabitDayStatus> statuses;  // 7, Monday first
  std::vector<double> percentages;
};

WeekStrip calculate_week_statuses(const goals::calculations::GoalDays& days, support::CivilDate week_start);

}  // namespace tamrix::commands::habits

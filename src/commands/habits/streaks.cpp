#include "commands/habits/streaks.h"

#include "services/goals/goal_progress.h"

namespace tamrix::commands::habits {

using goals::queries::usage_on;

HabitDayStatus habit_status(goals::calculations::Verdict v) {
  using goals::calculations::Verdict;
  switch (v) {
    case Verdict::Met: return HabitDayStatus::Met;
    case Verdict::Missed: return HabitDayStatus::Missed;
    case Verdict::InProgress: return HabitDayStatus::InProgress;
    case Verdict::Rest: return HabitDayStatus::Rest;
    case Verdict::Inactive: return HabitDayStatus::Inactive;
    case Verdict::Future: return HabitDayStatus::Future;
    case Verdict::Unjudged: return HabitDayStatus::NoData;
  }
  return HabitDayStatus::NoData;
}

WeekStrip calculate_week_statuses(const goals::calculations::GoalDays& days, support::CivilDate week_start) {
  WeekStrip strip;
  for (int i = 0; i < 7; ++i) {
    const auto day = support::add_days(week_start, i);
    strip.percentages.push_back(
        services::goals::usage_percentage(usage_on(*days.usage, support::format_date(day)), days.target));
    strip.statuses.push_back(habit_status(goals::calculations::judge_day(days, day).verdict));
  }
  return strip;
}

}  // namespace tamrix::commands::habits

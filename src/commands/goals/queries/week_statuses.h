#pragma once
// The strip of seven days, Monday to Sunday, that the goal lists show for
// the current week. Each day D with usage U against the goal's whole limitMs
// (also for weekly goals) gets a percentage, U ÷ limitMs × 100 (0 when the
// limit is not positive), and the first status that applies:
//   D after today                               → no-data
//   D's weekday not among the goal's activeDays → inactive
//   otherwise the day's status by the history rule (history.h), D today
//   being the current period.
// Example, a Wednesday and activeDays [1..5]: Thursday to Sunday no-data, and
// on a Saturday that Saturday inactive while Sunday is no-data.
// Rest days are not looked at.
#include <vector>

#include "commands/goals/queries/daily_usage.h"
#include "commands/goals/queries/history.h"
#include "services/goals/goal.h"
#include "services/goals/goal_progress.h"
#include "support/dates.h"

namespace tamrix::commands::goals::queries {

struct GoalWithWeekProgress {
  services::goals::Goal goal;
  services::goals::GoalProgress progress;
  std::vector<GoalPeriodStatus> week_statuses;  // 7, Monday first
  std::vector<double> week_percentages;         // 7, Monday first

  static constexpr std::string_view record_name = "GoalWithWeekProgress";
  TAMRIX_FIELDS(GoalWithWeekProgress, goal, progress, week_statuses, week_percentages);
};

// The strip of an enabled goal for the week starting `monday`.
void fill_week_strip(GoalWithWeekProgress& out, support::CivilDate monday, support::CivilDate today,
                     const DailyUsage& usage);

// A disabled goal's strip: seven no-data days at 0.
void fill_idle_week_strip(GoalWithWeekProgress& out);

}  // namespace tamrix::commands::goals::queries

#include "commands/goals/queries/week_statuses.h"

namespace tamrix::commands::goals::queries {

using services::goals::Goal;
using services::goals::is_active_weekday;
using services::goals::usage_percentage;

void fill_week_strip(GoalWithWeekProgress& out, support::CivilDate monday, support::CivilDate today,
                     const DailyUsage& usage) {
  const Goal& goal = out.goal;
  out.week_statuses.clear();
  out.week_percentages.clear();
  for (int i = 0; i < 7; ++i) {
    const auto day = support::add_days(monday, i);
    const int64_t used = usage_on(usage, support::format_date(day));
    out.week_percentages.push_back(usage_percentage(used, goal.limit_ms));
    if (day > today) {
      out.week_statuses.push_back(GoalPeriodStatus::NoData);
    } else if (!is_active_weekday(goal.active_days, support::weekday(day))) {
      out.week_statuses.push_back(GoalPeriodStatus::Inactive);
    } else {
      out.week_statuses.push_back(
          period_status(goal.type, day == today ? PeriodTime::Current : PeriodTime::Finished, used, goal.limit_ms));
    }
  }
}

void fill_idle_week_strip(GoalWithWeekProgress& out) {
  out.week_statuses.assign(7, GoalPeriodStatus::NoData);
  out.week_percentages.assign(7, 0.0);
}

}  // namespace tamrix::commands::goals::queries

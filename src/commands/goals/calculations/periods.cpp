#include "commands/goals/calculations/periods.h"

namespace tamrix::commands::goals::calculations {

PeriodBounds goal_period_bounds(support::CivilDate today, std::string_view period) {
  if (period == "weekly") {
    const auto monday = support::week_start(today);
    return {monday, support::add_days(monday, 6)};
  }
  return {today, today};
}

}  // namespace tamrix::commands::goals::calculations

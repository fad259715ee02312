#include "services/goals/periods.h"

namespace tamrix::services::goals {

PeriodBounds goal_period_bounds(support::CivilDate today, std::string_view period) {
  if (period == "weekly") {
    const auto monday = support::week_start(today);
    return {monday, support::add_days(monday, 6)};
  }
  return {today, today};
}

}  // namespace tamrix::services::goals

#pragma once
// Progress of every goal for its current period on today's date, newest goal
// first. Disabled goals are listed with usage 0 and never measured. Usage
// comes from the batch (rest days and inactive weekdays left out), so it can
// differ from the single-goal figure, which counts every day.
#include <vector>

#include "database/pool.h"
#include "services/goals/goal_progress.h"

namespace tamrix::commands::goals {

std::vector<services::goals::GoalProgress> calculate_all_progress(database::Pool& pool);

}  // namespace tamrix::commands::goals

#pragma once
// The limit that blocks the application in front. The capture threads keep
// at most one in AppState::current_limit_block; the overlay page reads it.
#include <optional>
#include <string>

#include "commands/goals/goal.h"
#include "commands/goals/goal_progress.h"
#include "support/json.h"

namespace tamrix::commands::goals {

struct LimitBlock {
  Goal goal;
  GoalProgress progress;  // usage when the block was found
  std::string app_name;
  std::string bundle_id;
  std::optional<std::string> sub_app;  // web domain or project in front
};

// Keys goal, progress, appName, bundleId, subApp (left out when absent).
Json limit_block_to_json(const LimitBlock& block);

}  // namespace tamrix::commands::goals

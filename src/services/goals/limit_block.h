#pragma once
// The limit that blocks the application in front. The capture threads keep
// at most one in AppState::current_limit_block; the overlay page reads it.
#include <optional>
#include <string>

#include "services/goals/goal.h"
#include "services/goals/goal_progress.h"
#include "support/json.h"
#include "support/record.h"

namespace tamrix::services::goals {

struct LimitBlock {
  Goal goal;
  GoalProgress progress;  // usage when the block was found
  std::string app_name;
  std::string bundle_id;
  std::optional<std::string> sub_app;  // web domain or project in front

  static constexpr std::string_view record_name = "LimitBlock";
  TAMRIX_FIELDS(LimitBlock, goal, progress, app_name, bundle_id, sub_app | omit);
};

// A block of `goal` at `usage_ms`: the progress carries the use and its
// percentage, with isExceeded true, isAchieved false and remainingMs 0 fixed
// (also at a use equal to the limit).
LimitBlock limit_block_for(const Goal& goal, int64_t usage_ms, std::string app_name, std::string bundle_id,
                           std::optional<std::string> sub_app);

// Keys goal, progress, appName, bundleId, subApp (left out when absent).
Json limit_block_to_json(const LimitBlock& block);

}  // namespace tamrix::services::goals

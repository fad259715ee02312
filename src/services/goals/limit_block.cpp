#include "services/goals/limit_block.h"

namespace tamrix::services::goals {

LimitBlock limit_block_for(const Goal& goal, int64_t usage_ms, std::string app_name, std::string bundle_id,
                           std::optional<std::string> sub_app) {
  GoalProgress progress;
  progress.goal = goal;
  progress.current_ms = usage_ms;
  progress.percentage = usage_percentage(usage_ms, goal.limit_ms);
  progress.is_exceeded = true;
  progress.is_achieved = false;
  progress.remaining_ms = 0;
  return LimitBlock{goal, std::move(progress), std::move(app_name), std::move(bundle_id), std::move(sub_app)};
}

Json limit_block_to_json(const LimitBlock& b) { return support::to_json(b); }

}  // namespace tamrix::services::goals

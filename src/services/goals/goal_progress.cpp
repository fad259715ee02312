#include "services/goals/goal_progress.h"

namespace tamrix::services::goals {

double usage_percentage(int64_t usage_ms, int64_t limit_ms) {
  if (limit_ms <= 0) return 0.0;
  return static_cast<double>(usage_ms) / static_cast<double>(limit_ms) * 100.0;
}

GoalProgress progress_for(const Goal& goal, int64_t usage_ms) {
  GoalProgress p;
  p.goal = goal;
  p.current_ms = usage_ms;
  p.percentage = usage_percentage(usage_ms, goal.limit_ms);
  const bool is_limit = goal.type == GoalType::Limit;
  p.is_exceeded = is_limit && usage_ms > goal.limit_ms;
  p.is_achieved = !is_limit && usage_ms >= goal.limit_ms;
  int64_t left = 0;
  // A stored limit can be any 64-bit value; an overflowing difference is no
  // reason to report time left.
  if (!__builtin_sub_overflow(goal.limit_ms, usage_ms, &left) && left > 0) p.remaining_ms = left;
  return p;
}

Json progress_to_json(const GoalProgress& p) { return support::to_json(p); }

}  // namespace tamrix::services::goals

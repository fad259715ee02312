#pragma once
// A goal set against its usage for one period, and the rule that derives the
// numbers from a usage U and the goal's limit L:
//   percentage = U / L × 100 (0 when L ≤ 0), unrounded, unclamped;
//   isExceeded = type is "limit" and U > L;
//   isAchieved = type is not "limit" and U ≥ L (any other type is a minimum);
//   remainingMs = L − U when positive, else 0.
// Example: a 60-minute limit used 90 minutes → 150.0, exceeded, 0 remaining.
#include <cstdint>

#include "services/goals/goal.h"
#include "support/json.h"

namespace tamrix::services::goals {

struct GoalProgress {
  Goal goal;
  int64_t current_ms = 0;
  double percentage = 0.0;
  bool is_exceeded = false;
  bool is_achieved = false;
  int64_t remaining_ms = 0;

  static constexpr std::string_view record_name = "GoalProgress";
  TAMRIX_FIELDS(GoalProgress, goal, current_ms, percentage, is_exceeded, is_achieved, remaining_ms);
};

GoalProgress progress_for(const Goal& goal, int64_t usage_ms);

// usage / limit × 100, or 0 when the limit is not positive.
double usage_percentage(int64_t usage_ms, int64_t limit_ms);

Json progress_to_json(const GoalProgress& progress);

}  // namespace tamrix::services::goals

#pragma once
// Threshold notifications: each entry t of a goal's notifyAt is reported once
// per goal and period, when the goal's use in its current period reaches t %
// of limitMs (percentage ≥ t). The period is keyed by its first day, so a
// daily goal is told again the next day, a weekly goal the next Monday.
//
// Messages (threshold ≥ 100: the completion texts):
//   limit  ≥ 100  "You've exceeded your daily limit for Social!"
//   limit  < 100  "You've used 80% of your daily limit for Social"
//   other  ≥ 100  "Congratulations! You've reached your weekly goal for Piano!"
//   other  < 100  "You're 80% towards your weekly goal for Piano"
#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "database/pool.h"
#include "services/goals/goal_progress.h"
#include "support/dates.h"
#include "support/record.h"

namespace tamrix::commands::goals::queries {

struct NotificationKey {
  int64_t goal_id = 0;
  int32_t threshold = 0;
  std::string period_start;
  auto operator<=>(const NotificationKey&) const = default;
};

struct GoalNotification {
  services::goals::Goal goal;
  services::goals::GoalProgress progress;
  std::string message;

  static constexpr std::string_view record_name = "GoalNotification";
  TAMRIX_FIELDS(GoalNotification, goal, progress, message);
};

// One reached threshold of one progress, in list order then notifyAt order.
struct ReachedThreshold {
  size_t progress_index = 0;
  NotificationKey key;
};

// The reached thresholds of the enabled goals, their periods taken for `today`.
std::vector<ReachedThreshold> reached_thresholds(const std::vector<services::goals::GoalProgress>& progress,
                                                 support::CivilDate today);

std::string notification_message(const services::goals::Goal& goal, int32_t threshold);

// The recorded keys among every combination of the candidates' goals and
// period starts, by one statement; empty when it fails.
std::set<NotificationKey> load_sent_notifications(database::Pool& pool,
                                                  const std::vector<ReachedThreshold>& candidates);

}  // namespace tamrix::commands::goals::queries

#include "commands/goals/queries/notifications.h"

#include <SQLiteCpp/Exception.h>

#include "database/rows.h"
#include "services/goals/periods.h"

namespace tamrix::commands::goals::queries {

using services::goals::Goal;
using services::goals::GoalProgress;

std::vector<ReachedThreshold> reached_thresholds(const std::vector<GoalProgress>& progress, support::CivilDate today) {
  std::vector<ReachedThreshold> out;
  for (size_t i = 0; i < progress.size(); ++i) {
    const Goal& goal = progress[i].goal;
    if (!goal.enabled) continue;
    const std::string period_start = services::goals::goal_period_bounds(today, goal.period).start_text();
    for (const int32_t t : goal.notify_at)
      if (progress[i].percentage >= static_cast<double>(t)) out.push_back({i, {goal.id, t, period_start}});
  }
  return out;
}

std::string notification_message(const Goal& goal, int32_t threshold) {
  const std::string t = std::to_string(threshold);
  if (goal.type == services::goals::GoalType::Limit) {
    if (threshold >= 100) return "You've exceeded your " + goal.period + " limit for " + goal.name + "!";
    return "You've used " + t + "% of your " + goal.period + " limit for " + goal.name;
  }
  if (threshold >= 100) return "Congratulations! You've reached your " + goal.period + " goal for " + goal.name + "!";
  return "You're " + t + "% towards your " + goal.period + " goal for " + goal.name;
}

std::set<NotificationKey> load_sent_notifications(database::Pool& pool,
                                                  const std::vector<ReachedThreshold>& candidates) {
  std::set<int64_t> goal_ids;
  std::set<std::string> period_starts;
  for (const auto& c : candidates) {
    goal_ids.insert(c.key.goal_id);
    period_starts.insert(c.key.period_start);
  }
  const std::string sql =
      "SELECT goal_id, percentage, period_start FROM goal_notifications\n             WHERE goal_id IN (" +
      database::placeholders(goal_ids.size()) + ") AND period_start IN (" +
      database::placeholders(period_starts.size()) + ")";
  std::set<NotificationKey> sent;
  auto conn = pool.get_connection();
  try {
    auto stmt = conn->prepare(sql);
    int index = 1;
    for (const int64_t id : goal_ids) stmt.bind(index++, static_cast<int64_t>(id));
    for (const auto& p : period_starts) stmt.bind(index++, p);
    while (stmt.executeStep()) {
      try {
        using namespace database;
        sent.insert({read_i64(stmt, 0), read_i32(stmt, 1), read_text(stmt, 2)});
      } catch (const database::RowError&) {
      }
    }
  } catch (const SQLite::Exception&) {
    return {};
  }
  return sent;
}

}  // namespace tamrix::commands::goals::queries

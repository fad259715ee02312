#include "services/goals/enabled_limits.h"

#include <SQLiteCpp/Exception.h>

namespace tamrix::services::goals {
namespace {

// Unlike collect_goal_rows, a failed step is told apart from the end of the
// rows: a list cut short must not be kept.
std::optional<std::vector<Goal>> read_enabled_limits(database::Pool& pool) {
  static const std::string sql = "SELECT " + std::string(GOAL_COLUMNS) +
                                 " FROM goals WHERE enabled = 1 AND type = 'limit' ORDER BY created_at DESC";
  auto conn = pool.get_connection();
  try {
    auto& stmt = conn->cached(sql);
    std::vector<Goal> goals;
    while (stmt.executeStep())
      if (auto goal = map_goal_row(stmt)) goals.push_back(std::move(*goal));
    return goals;
  } catch (const SQLite::Exception&) {
    return std::nullopt;
  }
}

}  // namespace

EnabledLimits::Goals EnabledLimits::current(database::Pool& pool) {
  // Taken before reading: a write ending meanwhile moves the count on, and
  // the next check reads again.
  const uint64_t writes = database::goal_writes();
  {
    std::lock_guard lock(mutex_);
    if (read_at_ == writes) return goals_;
  }
  auto read = read_enabled_limits(pool);
  if (!read) return std::make_shared<const std::vector<Goal>>();
  auto goals = std::make_shared<const std::vector<Goal>>(std::move(*read));
  std::lock_guard lock(mutex_);
  // A thread that read at a later count meanwhile keeps its goals.
  if (!read_at_ || *read_at_ <= writes) {
    read_at_ = writes;
    goals_ = goals;
  }
  return goals;
}

}  // namespace tamrix::services::goals

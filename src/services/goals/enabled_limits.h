#pragma once
// The enabled limit goals, newest first, as the limit check examines them,
// kept between checks: capture checks on every switch, and goals change
// seldom. They are read again once any connection of the process has
// changed goal rows since they were read (database::goal_writes), so a goal
// created, changed, enabled, disabled or deleted counts at the next check.
// Shared by the capture threads; the database is read outside the lock.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "database/pool.h"
#include "services/goals/goal.h"

namespace tamrix::services::goals {

class EnabledLimits {
 public:
  using Goals = std::shared_ptr<const std::vector<Goal>>;

  // The goals as of now; none (empty) when the goals statement fails, which
  // is not kept, so the next check reads again. A missing pooled connection
  // escapes as DbError.
  Goals current(database::Pool& pool);

 private:
  std::mutex mutex_;
  std::optional<uint64_t> read_at_;  // goal_writes() when goals_ was read
  Goals goals_;
};

}  // namespace tamrix::services::goals

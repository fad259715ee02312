#pragma once
// Usage of many goals at once: one rest-day statement and at most two
// session statements per call, whatever the number of goals, with rows
// attributed in memory (helpers.h).
//
// Application rows come from one statement over the targets' bundle ids and
// count for their kind of application (usage_rules.h); category rows come
// from the category selection (category_sessions.h). A row on a goal's rest
// day or inactive weekday adds nothing to that goal; windowed goals get the
// row's share of their window. Rows without an end time count for no goal.
//
// calculate_goals_progress: each goal over its own period for a reference
//   date (the whole Monday-to-Sunday week is read; daily goals keep the
//   reference date only).
// batch_calculate_goal_usage_for_dates: every goal over the caller's range,
//   periods ignored: a daily goal over seven days gets the seven-day total.
#include <string>
#include <vector>

#include "commands/goals/goal.h"
#include "commands/goals/helpers.h"
#include "database/pool.h"
#include "support/dates.h"

namespace tamrix::commands::goals::calculations {

struct BatchUsageContext {
  std::vector<std::string> bundle_ids;
  std::string start_date;
  std::string end_date;
  GoalTargetMaps maps;
  support::CivilDate reference;
  std::vector<std::string> categories;
};

struct DateRangeUsageContext {
  std::vector<std::string> bundle_ids;
  std::string start_date;
  std::string end_date;
  GoalTargetMaps maps;
  std::vector<std::string> categories;
};

UsageMap calculate_goals_progress(database::Pool& pool, const std::vector<Goal>& goals, support::CivilDate reference);

// Both use the connection they are handed; a failing statement adds nothing.
UsageMap batch_calculate_goal_usage(const BatchUsageContext& ctx, database::Connection& conn);
UsageMap batch_calculate_goal_usage_for_dates(database::Connection& conn, const DateRangeUsageContext& ctx);

}  // namespace tamrix::commands::goals::calculations

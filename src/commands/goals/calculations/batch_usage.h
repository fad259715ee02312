#pragma once
// Usage of many goals at once: one rest-day statement and at most two
// session statements per call, whatever the number of goals, with rows
// attributed in memory (helpers.h).
//
// Application rows come from one statement over the targets' bundle ids and
// count for their kind of application (services/goals/usage_rules.h); category
// rows come from the category selection (category_sessions.h there). A row on
// a goal's rest day or inactive weekday adds nothing to that goal; windowed
// goals get the row's share of their window. Rows without an end time count for no goal.
//
// calculate_goals_progress: each goal over its own period for a reference
//   date (the whole Monday-to-Sunday week is read; daily goals keep the
//   reference date only).
// batch_calculate_goal_usage_for_dates: every goal over the caller's range,
//   periods ignored: a daily goal over seven days gets the seven-day total.
#include <string>
#include <vector>

#include "commands/goals/helpers.h"
#include "database/pool.h"
#include "services/goals/goal.h"
#include "support/dates.h"

namespace tamrix::commands::goals::calculations {

// The targets of a list of goals over an inclusive range of date texts.
struct DateRangeUsageContext {
  std::vector<std::string> bundle_ids;  // distinct, of the app targets
  std::string start_date;
  std::string end_date;
  GoalTargetMaps maps;
  std::vector<std::string> categories;  // distinct, of the category targets
};

struct BatchUsageContext {
  DateRangeUsageContext range;  // the week around the reference date
  support::CivilDate reference;
};

DateRangeUsageContext date_range_context(GoalTargetMaps maps, std::string start_date, std::string end_date);

UsageMap calculate_goals_progress(database::Pool& pool, const std::vector<services::goals::Goal>& goals,
                                  support::CivilDate reference);

// Both use the connection they are handed; a failing statement adds nothing.
UsageMap batch_calculate_goal_usage(const BatchUsageContext& ctx, database::Connection& conn);
UsageMap batch_calculate_goal_usage_for_dates(database::Connection& conn, const DateRangeUsageContext& ctx);

// The rows both read: every session row of the range that counts for its
// kind of application, credited to the goals whose target it meets and whose
// `test` it passes (at most two statements). With positive_duration_only
// false, rows of 0 ms are credited too (with 0).
void credit_target_rows(database::Connection& conn, const DateRangeUsageContext& ctx, bool positive_duration_only,
                        const RowTest& test, const CreditSink& credit);

// credit_target_rows with rows of 0 ms credited and no row test, for goals
// without a time window, from the sums of the rows per (bundle_id, sub_app,
// date, session_type): each sum is credited as one row (start and end 0), so
// what a goal is credited per date is the same, from a few thousand sums in
// place of every row of the range.
void credit_target_day_sums(database::Connection& conn, const DateRangeUsageContext& ctx, const CreditSink& credit);

}  // namespace tamrix::commands::goals::calculations

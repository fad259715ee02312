#pragma once
// Lookup structure for measuring many goals at once: every session row is
// attributed in memory to the goals whose target it meets, with one or two
// hash look-ups per row.
//
// Row tests (which dates of a row count for a goal):
//   is_row_in_goal_period: the date lies in the goal's period for the
//     reference date (byte-wise text comparison), is not a rest day of the
//     goal, and (when it parses) falls on one of its active weekdays.
//   is_row_on_goal_day: as above without the period test, for explicit
//     date ranges.
// Example: activeDays [1..5] → a Saturday row counts for neither test.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "services/goals/app_target.h"
#include "services/goals/goal.h"
#include "support/dates.h"

namespace tamrix::commands::goals {

struct GoalTargetInfo {
  std::string period;
  std::string target_type;
  std::string target_value;
  std::optional<std::string> sub_target;
  std::vector<int32_t> active_days;
  std::optional<int64_t> time_window_start;
  std::optional<int64_t> time_window_end;
};

// goal id → dates ("%Y-%m-%d" as stored) the user excused.
using RestDayMap = std::unordered_map<int64_t, std::unordered_set<std::string>>;
// goal id → milliseconds; a goal nothing was credited to is missing (0 ms).
using UsageMap = std::unordered_map<int64_t, int64_t>;

struct GoalTargetMaps {
  std::unordered_map<int64_t, GoalTargetInfo> goal_info;
  RestDayMap rest_days;
  services::goals::AppTargetMap<std::vector<int64_t>> app_targets;                          // targetType "app"
  std::unordered_map<std::string, std::vector<int64_t>> category_targets;  // every other target type
};

// Goal ids keep the order of `goals`; a repeated id replaces the earlier info.
GoalTargetMaps build_goal_target_maps(const std::vector<services::goals::Goal>& goals, RestDayMap rest_days);

// The distinct bundle ids of the application targets, and the categories.
std::vector<std::string> target_bundle_ids(const GoalTargetMaps& maps);
std::vector<std::string> target_categories(const GoalTargetMaps& maps);

bool is_row_in_goal_period(const GoalTargetMaps& maps, int64_t goal_id, std::string_view date,
                           support::CivilDate reference);
bool is_row_on_goal_day(const GoalTargetMaps& maps, int64_t goal_id, std::string_view date);

// A session row as the batch statements read it.
struct UsageRow {
  std::string bundle_id;
  std::optional<std::string> sub_app;
  std::string date;
  std::optional<std::string> session_type;
  int64_t start_time = 0;
  int64_t end_time = 0;
  int64_t duration_ms = 0;
};

using RowTest = std::function<bool(int64_t goal_id, std::string_view date)>;
// Receives what a row gives one goal: the whole duration, or its share of the
// goal's window.
using CreditSink = std::function<void(int64_t goal_id, const UsageRow& row, int64_t amount)>;

// Credits a row, already known to count for its kind of application, to the
// goals listed under `goal_ids`: rows failing `test` add nothing; goals with a
// window get the row's share of it (a row outside it gives nothing), others
// its whole duration.
void credit_row(const GoalTargetMaps& maps, const std::vector<int64_t>& goal_ids, const UsageRow& row,
                const RowTest& test, const CreditSink& credit);

// Application rows go to the goals on (bundle, sub_app) and, for a row with a
// sub-application, also to the goals on the whole application.
void credit_app_row(const GoalTargetMaps& maps, const UsageRow& row, const RowTest& test, const CreditSink& credit);

// Rows already resolved to `category` go to the goals on that category.
void credit_category_row(const GoalTargetMaps& maps, const std::string& category, const UsageRow& row,
                         const RowTest& test, const CreditSink& credit);

}  // namespace tamrix::commands::goals

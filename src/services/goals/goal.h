#pragma once
// A goal: a time limit to stay under ("limit") or a time to reach
// ("minimum"), per day or per week, on one application (optionally one of
// its web domains or projects) or on a category. Every goal feature reads the
// table through the select list and row mapping below.
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/record_rows.h"
#include "support/fixed_text.h"
#include "support/json.h"
#include "support/record.h"

namespace tamrix::services::goals {

// A time to stay under, or one to reach.
enum class GoalType { Limit, Minimum };
TAMRIX_TEXTS(GoalType, "GoalType", {GoalType::Limit, "limit"}, {GoalType::Minimum, "minimum"});

struct Goal {
  int64_t id = 0;
  std::string name;
  GoalType type = GoalType::Limit;
  std::string target_type;   // "app" or "category"
  std::string target_value;  // bundle identifier or category name
  std::string target_display_name;
  std::optional<std::string> sub_target;  // web domain or project; absent: the whole app
  std::optional<std::string> sub_target_display_name;
  int64_t limit_ms = 0;
  std::string period;  // "daily" or "weekly"
  bool enabled = true;
  std::vector<int32_t> notify_at;  // percentages of limit_ms
  bool allow_extensions = true;
  std::vector<int32_t> active_days;          // 1 = Monday … 7 = Sunday
  std::optional<int64_t> time_window_start;  // seconds after local midnight
  std::optional<int64_t> time_window_end;
  int64_t created_at = 0;
  int64_t updated_at = 0;

  // A window is in force only with both ends; one end alone means none.
  bool has_time_window() const { return time_window_start.has_value() && time_window_end.has_value(); }

  static constexpr std::string_view record_name = "Goal";
  TAMRIX_FIELDS(Goal, id, name, type, target_type, target_value, target_display_name, sub_target | omit,
                sub_target_display_name | omit, limit_ms, period, enabled, notify_at, allow_extensions, active_days,
                time_window_start | omit, time_window_end | omit, created_at, updated_at);
};

// The columns, in table order, that every goal select reads.
inline const std::string GOAL_COLUMNS = database::column_list<Goal>();

inline const std::vector<int32_t> DEFAULT_NOTIFY_AT = {80, 100};
inline const std::vector<int32_t> ALL_WEEKDAYS = {1, 2, 3, 4, 5, 6, 7};

// Maps the current row of a GOAL_COLUMNS select; nothing when a column does
// not hold its type (unparsable thresholds read as none, unparsable or NULL
// weekdays as every day).
std::optional<Goal> map_goal_row(SQLite::Statement& stmt);

// Steps through the statement: rows that do not map are skipped, an error
// while stepping ends the list with what was read so far.
std::vector<Goal> collect_goal_rows(SQLite::Statement& stmt);

// Keys in field order; absent sub-target and window keys are left out.
Json goal_to_json(const Goal& goal);

// A JSON array of 32-bit integers, or nothing (fractions and other values
// included). "[80, 100]" and "[80,100]" both read.
std::optional<std::vector<int32_t>> parse_int_list(std::string_view text);
// Whether weekday (1 = Monday … 7 = Sunday) is one of `active_days`; order
// and repeats do not matter, numbers outside 1 … 7 match no day.
bool is_active_weekday(const std::vector<int32_t>& active_days, int weekday);

// Compact form stored in the text columns: "[1,2,3]".
std::string compact_int_list(const std::vector<int32_t>& values);

}  // namespace tamrix::services::goals

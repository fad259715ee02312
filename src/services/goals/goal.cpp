#include "services/goals/goal.h"

#include <SQLiteCpp/Exception.h>

#include <algorithm>

#include "database/record_rows.h"

namespace tamrix::services::goals {

using namespace database;

std::optional<std::vector<int32_t>> parse_int_list(std::string_view text) {
  auto parsed = support::parse_strict(text);
  if (!parsed.value || !parsed.value->is_array()) return std::nullopt;
  std::vector<int32_t> out;
  for (const auto& item : *parsed.value) {
    auto v = support::as_i32(item);
    if (!v) return std::nullopt;
    out.push_back(*v);
  }
  return out;
}

bool is_active_weekday(const std::vector<int32_t>& active_days, int weekday) {
  return std::find(active_days.begin(), active_days.end(), weekday) != active_days.end();
}

std::string compact_int_list(const std::vector<int32_t>& values) {
  std::string out = "[";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) out += ",";
    out += std::to_string(values[i]);
  }
  return out + "]";
}

namespace {

// Stored weekdays that are NULL or do not read mean every day.
const Goal& blank_goal() {
  static const Goal blank = [] {
    Goal g;
    g.active_days = ALL_WEEKDAYS;
    return g;
  }();
  return blank;
}

}  // namespace

std::optional<Goal> map_goal_row(SQLite::Statement& s) {
  try {
    return RecordRows<Goal>(s).read(s, blank_goal());
  } catch (const RowError&) {
    return std::nullopt;
  } catch (const SQLite::Exception&) {
    return std::nullopt;
  }
}

std::vector<Goal> collect_goal_rows(SQLite::Statement& stmt) {
  return read_records<Goal>(stmt, Odd::SkipRow, blank_goal());
}

Json goal_to_json(const Goal& g) { return support::to_json(g); }

}  // namespace tamrix::services::goals

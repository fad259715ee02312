#include "services/goals/goal.h"

#include <SQLiteCpp/Exception.h>

#include <algorithm>

#include "database/rows.h"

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

std::optional<Goal> map_goal_row(SQLite::Statement& s) {
  try {
    Goal g;
    g.id = read_i64(s, 0);
    g.name = read_text(s, 1);
    g.type = read_text(s, 2);
    g.target_type = read_text(s, 3);
    g.target_value = read_text(s, 4);
    g.target_display_name = read_text(s, 5);
    g.sub_target = read_opt_text(s, 6);
    g.sub_target_display_name = read_opt_text(s, 7);
    g.limit_ms = read_i64(s, 8);
    g.period = read_text(s, 9);
    g.enabled = read_i32(s, 10) != 0;
    g.notify_at = parse_int_list(read_text(s, 11)).value_or(std::vector<int32_t>{});
    g.allow_extensions = read_i32(s, 12) != 0;
    const auto days = read_opt_text(s, 13);
    g.active_days = (days ? parse_int_list(*days) : std::nullopt).value_or(ALL_WEEKDAYS);
    g.time_window_start = read_opt_i64(s, 14);
    g.time_window_end = read_opt_i64(s, 15);
    g.created_at = read_i64(s, 16);
    g.updated_at = read_i64(s, 17);
    return g;
  } catch (const RowError&) {
    return std::nullopt;
  } catch (const SQLite::Exception&) {
    return std::nullopt;
  }
}

std::vector<Goal> collect_goal_rows(SQLite::Statement& stmt) {
  std::vector<Goal> out;
  try {
    while (stmt.executeStep()) {
      if (auto g = map_goal_row(stmt)) out.push_back(std::move(*g));
    }
  } catch (const SQLite::Exception&) {
  }
  return out;
}

Json goal_to_json(const Goal& g) { return support::to_json(g); }

}  // namespace tamrix::services::goals

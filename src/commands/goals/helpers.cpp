#include "commands/goals/helpers.h"

#include "services/goals/periods.h"
#include "services/goals/time_window.h"

namespace tamrix::commands::goals {

using services::goals::AppTargetKey;
using services::goals::AppTargetView;
using services::goals::Goal;
using services::goals::is_active_weekday;

GoalTargetMaps build_goal_target_maps(const std::vector<Goal>& goals, RestDayMap rest_days) {
  GoalTargetMaps maps;
  for (const auto& g : goals) {
    maps.goal_info[g.id] = GoalTargetInfo{g.period,      g.target_type,       g.target_value,   g.sub_target,
                                          g.active_days, g.time_window_start, g.time_window_end};
    if (g.target_type == "app")
      maps.app_targets[AppTargetKey{g.target_value, g.sub_target}].push_back(g.id);
    else
      maps.category_targets[g.target_value].push_back(g.id);
  }
  maps.rest_days = std::move(rest_days);
  return maps;
}

std::vector<std::string> target_bundle_ids(const GoalTargetMaps& maps) {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  for (const auto& [key, _] : maps.app_targets)
    if (seen.insert(key.bundle_id).second) out.push_back(key.bundle_id);
  return out;
}

std::vector<std::string> target_categories(const GoalTargetMaps& maps) {
  std::vector<std::string> out;
  for (const auto& [category, _] : maps.category_targets) out.push_back(category);
  return out;
}

namespace {

bool is_excused_or_inactive(const GoalTargetMaps& maps, const GoalTargetInfo& info, int64_t goal_id,
                            std::string_view date) {
  if (auto it = maps.rest_days.find(goal_id); it != maps.rest_days.end() && it->second.count(std::string(date)))
    return true;
  const auto parsed = support::parse_date(date);
  if (!parsed) return false;
  return !is_active_weekday(info.active_days, support::weekday(*parsed));
}

}  // namespace

bool is_row_in_goal_period(const GoalTargetMaps& maps, int64_t goal_id, std::string_view date,
                           support::CivilDate reference) {
  const auto it = maps.goal_info.find(goal_id);
  if (it == maps.goal_info.end()) return false;
  const auto bounds = services::goals::goal_period_bounds(reference, it->second.period);
  if (date < bounds.start_text() || date > bounds.end_text()) return false;
  return !is_excused_or_inactive(maps, it->second, goal_id, date);
}

bool is_row_on_goal_day(const GoalTargetMaps& maps, int64_t goal_id, std::string_view date) {
  const auto it = maps.goal_info.find(goal_id);
  // Unknown goals cannot be in the maps' lists; refuse them all the same.
  if (it == maps.goal_info.end()) return false;
  return !is_excused_or_inactive(maps, it->second, goal_id, date);
}

void credit_row(const GoalTargetMaps& maps, const std::vector<int64_t>& goal_ids, const UsageRow& row,
                const RowTest& test, const CreditSink& credit) {
  std::optional<services::goals::TimeOfDayRange> tod;
  for (const int64_t id : goal_ids) {
    if (!test(id, row.date)) continue;
    const auto& info = maps.goal_info.at(id);
    int64_t amount = row.duration_ms;
    if (info.time_window_start && info.time_window_end) {
      if (!tod) tod = services::goals::session_time_of_day_range(row.start_time, row.end_time, row.duration_ms);
      const auto share = services::goals::time_window_share(*info.time_window_start, *info.time_window_end, tod->start,
                                                         tod->end, row.duration_ms);
      if (!share) continue;
      amount = *share;
    }
    credit(id, row, amount);
  }
}

void credit_app_row(const GoalTargetMaps& maps, const UsageRow& row, const RowTest& test, const CreditSink& credit) {
  if (auto it = maps.app_targets.find(
          AppTargetView{row.bundle_id, row.sub_app ? std::optional<std::string_view>(*row.sub_app) : std::nullopt});
      it != maps.app_targets.end())
    credit_row(maps, it->second, row, test, credit);
  if (!row.sub_app) return;
  if (auto it = maps.app_targets.find(AppTargetView{row.bundle_id, std::nullopt}); it != maps.app_targets.end())
    credit_row(maps, it->second, row, test, credit);
}

void credit_category_row(const GoalTargetMaps& maps, const std::string& category, const UsageRow& row,
                         const RowTest& test, const CreditSink& credit) {
  if (auto it = maps.category_targets.find(category); it != maps.category_targets.end())
    credit_row(maps, it->second, row, test, credit);
}

}  // namespace tamrix::commands::goals

#include "commands/habits/usage.h"

namespace tamrix::commands::habits {

namespace {

bool has_window(const goals::GoalTargetInfo& info) { return info.time_window_start && info.time_window_end; }

// The context of the goals that have a time window (`windowed`) or of the others.
HabitUsageContext part_of(const HabitUsageContext& ctx, bool windowed) {
  goals::GoalTargetMaps maps;
  const auto kept = [&](int64_t id) { return has_window(ctx.maps.goal_info.at(id)) == windowed; };
  for (const auto& [id, info] : ctx.maps.goal_info)
    if (kept(id)) maps.goal_info.emplace(id, info);
  const auto keep_ids = [&](const std::vector<int64_t>& ids) {
    std::vector<int64_t> out;
    for (const int64_t id : ids)
      if (kept(id)) out.push_back(id);
    return out;
  };
  for (const auto& [key, ids] : ctx.maps.app_targets)
    if (auto some = keep_ids(ids); !some.empty()) maps.app_targets.emplace(key, std::move(some));
  for (const auto& [category, ids] : ctx.maps.category_targets)
    if (auto some = keep_ids(ids); !some.empty()) maps.category_targets.emplace(category, std::move(some));
  maps.rest_days = ctx.maps.rest_days;
  return goals::calculations::date_range_context(std::move(maps), ctx.start_date, ctx.end_date);
}

}  // namespace

HabitUsage batch_habit_usage(const HabitUsageContext& ctx, database::Connection& conn) {
  HabitUsage usage;
  const auto add = [&](int64_t id, const goals::UsageRow& row, int64_t ms) { usage[id][row.date] += ms; };
  // A window takes each row's share of it, so those goals read their rows;
  // the others take whole rows, which the sums give as well.
  const auto windowed = part_of(ctx, true);
  if (!windowed.maps.goal_info.empty())
    goals::calculations::credit_target_rows(conn, windowed, false, [](int64_t, std::string_view) { return true; }, add);
  const auto whole = part_of(ctx, false);
  if (!whole.maps.goal_info.empty()) goals::calculations::credit_target_day_sums(conn, whole, add);
  return usage;
}

goals::queries::DailyUsage habit_daily_usage(database::Pool& pool, const services::goals::Goal& goal, const std::string& first,
                                             const std::string& last) {
  const auto ctx = goals::calculations::date_range_context(goals::build_goal_target_maps({goal}, {}), first, last);
  HabitUsage usage;
  {
    auto conn = pool.get_connection();
    usage = batch_habit_usage(ctx, *conn);
  }
  auto it = usage.find(goal.id);
  return it == usage.end() ? goals::queries::DailyUsage{} : std::move(it->second);
}

}  // namespace tamrix::commands::habits

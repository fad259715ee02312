#include "commands/habits/usage.h"

#include <SQLiteCpp/Exception.h>

#include <map>

#include "services/goals/category_sessions.h"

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

// credit_target_day_sums's credits, summed per date before they are handed
// on: the goals a pair's rows go to are found once per pair, and the sums
// come per date and set of goals. False when the kept sums cannot serve.
bool add_kept_day_sums(database::Connection& conn, const HabitUsageContext& ctx, HabitUsage& usage) {
  std::vector<std::vector<int64_t>> groups;  // the goals of each group
  std::map<std::vector<int64_t>, int> group_index;
  goals::UsageRow row;
  std::vector<int64_t> ids;
  const goals::RowTest every_row = [](int64_t, std::string_view) { return true; };
  const goals::CreditSink collect = [&](int64_t id, const goals::UsageRow&, int64_t) { ids.push_back(id); };
  const auto group_of = [&](const services::goals::CategorySession& s) {
    row.bundle_id = s.bundle_id;
    row.sub_app = s.sub_app;
    row.date = s.date;
    row.session_type = s.session_type;
    row.duration_ms = s.duration_ms.value_or(0);
    ids.clear();
    goals::credit_app_row(ctx.maps, row, every_row, collect);
    if (s.in_category) goals::credit_category_row(ctx.maps, s.category, row, every_row, collect);
    if (ids.empty()) return -1;
    const auto [it, added] = group_index.try_emplace(ids, static_cast<int>(groups.size()));
    if (added) groups.push_back(ids);
    return it->second;
  };
  try {
    return services::goals::sum_kept_day_sums(
        conn, {ctx.categories, ctx.start_date, ctx.end_date, false, ctx.bundle_ids, true}, group_of,
        [&](const std::string& date, int group, int64_t ms) {
          for (const int64_t id : groups[group]) usage[id][date] += ms;
        });
  } catch (const SQLite::Exception&) {
    return true;
  }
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
  if (!whole.maps.goal_info.empty() && !add_kept_day_sums(conn, whole, usage))
    goals::calculations::credit_target_day_sums(conn, whole, add);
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

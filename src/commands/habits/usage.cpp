#include "commands/habits/usage.h"

#include <SQLiteCpp/Exception.h>

#include <algorithm>
#include <map>

#include "commands/goals/queries/goal_loaders.h"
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

namespace {

// The oldest day a streak looks at, from the start of its week.
support::CivilDate streak_window_start(support::CivilDate today) {
  return support::week_start(support::add_days(today, -364));
}

void read_span(database::Pool& pool, const services::goals::Goal& goal, support::CivilDate first,
               support::CivilDate last, GoalDayRecords& out) {
  const std::string from = support::format_date(first), to = support::format_date(last);
  for (auto& [date, ms] : habit_daily_usage(pool, goal, from, to)) out.usage[date] = ms;
  auto rest = goals::queries::load_rest_days_for_goals(pool, {goal.id}, from, to);
  if (auto it = rest.find(goal.id); it != rest.end()) out.rest_dates.merge(it->second);
}

}  // namespace

GoalDayRecords load_goal_day_records(database::Pool& pool, const services::goals::Goal& goal, support::CivilDate first,
                                     support::CivilDate last, support::CivilDate today) {
  GoalDayRecords out;
  const auto window_first = streak_window_start(today);
  const auto month_first = support::week_start(first);
  const auto month_last = std::min(support::add_days(support::week_start(last), 6), today);
  if (month_first > today || month_last < window_first || month_first >= window_first) {
    read_span(pool, goal, window_first, today, out);
    if (month_first < window_first && month_first <= today) read_span(pool, goal, month_first, month_last, out);
  } else {
    read_span(pool, goal, month_first, today, out);
  }
  out.first_tracked = goals::queries::first_tracked_date(pool);
  return out;
}

goals::calculations::GoalDays goal_days(const services::goals::Goal& goal, const GoalDayRecords& records,
                                        support::CivilDate today) {
  return {goal.type, goal.period, goal.limit_ms, &goal.active_days, &records.rest_dates, &records.usage,
          records.first_tracked, today};
}

}  // namespace tamrix::commands::habits

#include "commands/habits/usage.h"

namespace tamrix::commands::habits {

HabitUsage batch_habit_usage(const HabitUsageContext& ctx, database::Connection& conn) {
  HabitUsage usage;
  goals::calculations::credit_target_rows(
      conn, ctx, false, [](int64_t, std::string_view) { return true; },
      [&](int64_t id, const goals::UsageRow& row, int64_t ms) { usage[id][row.date] += ms; });
  return usage;
}

goals::queries::DailyUsage habit_daily_usage(database::Pool& pool, const goals::Goal& goal, const std::string& first,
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

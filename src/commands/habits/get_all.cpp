// habits_get_all.
#include "commands/habits/get_all.h"

#include <SQLiteCpp/Exception.h>

#include "commands/goals/queries/goal_loaders.h"
#include "commands/habits/commands.h"
#include "commands/habits/usage.h"
#include "database/pool.h"
#include "support/clock.h"

namespace tamrix::commands::habits {
namespace {

std::vector<services::goals::Goal> load_habits(database::Pool& pool) {
  static const std::string sql =
      "SELECT " + std::string(services::goals::GOAL_COLUMNS) + " FROM goals WHERE type = 'minimum' ORDER BY created_at DESC";
  auto conn = pool.get_connection();
  try {
    return services::goals::collect_goal_rows(conn->cached(sql));
  } catch (const SQLite::Exception&) {
    return {};
  }
}

lib::Reply habits_get_all(const lib::Args&, lib::CommandContext& ctx) {
  Json out = Json::array();
  for (const auto& habit : list_habits(ctx.pool(), support::local_date_of(support::clock().now_ms())))
    out.push_back(support::to_json(habit));
  return lib::Reply::ok(std::move(out));
}

}  // namespace

std::vector<HabitWithProgress> list_habits(database::Pool& pool, support::CivilDate today) {
  auto habits = load_habits(pool);
  const std::string today_text = support::format_date(today);
  // Back to the Monday of the oldest day a streak looks at.
  const std::string from = support::format_date(support::week_start(support::add_days(today, -364)));
  const auto week_start = support::week_start(today);

  std::vector<services::goals::Goal> enabled;
  std::vector<int64_t> enabled_ids;
  for (const auto& g : habits)
    if (g.enabled) {
      enabled.push_back(g);
      enabled_ids.push_back(g.id);
    }
  goals::RestDayMap rest_days;
  HabitUsage usage;
  std::optional<support::CivilDate> first_tracked;
  if (!enabled.empty()) {
    first_tracked = goals::queries::first_tracked_date(pool);
    rest_days = goals::queries::load_rest_days_for_goals(pool, enabled_ids, from, today_text);
    const auto ctx =
        goals::calculations::date_range_context(goals::build_goal_target_maps(enabled, {}), from, today_text);
    auto conn = pool.get_connection();
    usage = batch_habit_usage(ctx, *conn);
  }

  static const goals::queries::DailyUsage kNoUsage;
  static const RestDates kNoRest;
  std::vector<HabitWithProgress> out;
  out.reserve(habits.size());
  for (auto& g : habits) {
    HabitWithProgress h;
    if (!g.enabled) {
      h.progress = services::goals::progress_for(g, 0);
      h.week_statuses.assign(7, HabitDayStatus::Inactive);
      h.week_percentages.assign(7, 0.0);
    } else {
      const auto u = usage.find(g.id);
      const auto& days = u == usage.end() ? kNoUsage : u->second;
      const auto r = rest_days.find(g.id);
      const auto& rest = r == rest_days.end() ? kNoRest : r->second;
      const goals::calculations::GoalDays judged{g.type, g.period, g.limit_ms, &g.active_days, &rest, &days,
                                                 first_tracked, today};
      h.progress = services::goals::progress_for(g, goals::calculations::judge_period(judged, today).usage_ms);
      const auto streaks = goals::calculations::goal_streaks(judged);
      h.current_streak = streaks.current;
      h.best_streak = streaks.best;
      auto strip = calculate_week_statuses(judged, week_start);
      h.week_statuses = std::move(strip.statuses);
      h.week_percentages = std::move(strip.percentages);
    }
    h.goal = std::move(g);
    out.push_back(std::move(h));
  }
  return out;
}

void register_habit_list_commands(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Heavy, {
      TAMRIX_COMMAND(habits_get_all, std::vector<habits::HabitWithProgress>).on_page("habits.getAll"),
  });
}

}  // namespace tamrix::commands::habits

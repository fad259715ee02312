// goals_get_progress, goals_get_progress_for_dates, goals_get_all_progress,
// goals_get_all_progress_for_dates.
#include "commands/goals/progress.h"

#include "commands/goals/calculations/batch_usage.h"
#include "commands/goals/commands.h"
#include "commands/goals/queries/goal_loaders.h"
#include "database/pool.h"
#include "services/goals/goal_usage.h"
#include "services/goals/periods.h"
#include "support/clock.h"

namespace tamrix::commands::goals {

using services::goals::Goal;
using services::goals::GoalProgress;
using services::goals::progress_for;
using services::goals::progress_to_json;

std::vector<GoalProgress> calculate_all_progress(database::Pool& pool) {
  const auto goals = queries::load_all_goals(pool);
  const auto today = support::local_date_of(support::clock().now_ms());
  std::vector<Goal> enabled;
  for (const auto& g : goals)
    if (g.enabled) enabled.push_back(g);
  const auto usage = calculations::calculate_goals_progress(pool, enabled, today);
  std::vector<GoalProgress> out;
  for (const auto& g : goals) {
    int64_t used = 0;
    if (g.enabled)
      if (auto it = usage.find(g.id); it != usage.end()) used = it->second;
    out.push_back(progress_for(g, used));
  }
  return out;
}

namespace {

Json progress_list(const std::vector<GoalProgress>& list) {
  Json out = Json::array();
  for (const auto& p : list) out.push_back(progress_to_json(p));
  return out;
}

lib::Reply goals_get_progress(const lib::Args& args, lib::CommandContext& ctx) {
  const auto id = args.required<int64_t>("id");
  auto& pool = ctx.pool();
  const auto goal = queries::load_goal(pool, id);
  if (!goal) return lib::Reply::ok(nullptr);
  const auto period =
      services::goals::goal_period_bounds(support::local_date_of(support::clock().now_ms()), goal->period);
  const auto used = services::goals::calculate_goal_usage(pool, *goal, period.start_text(), period.end_text());
  return lib::Reply::ok(progress_to_json(progress_for(*goal, used)));
}

lib::Reply goals_get_progress_for_dates(const lib::Args& args, lib::CommandContext& ctx) {
  const auto id = args.required<int64_t>("id");
  const auto start = args.required<std::string>("startDate");
  const auto end = args.required<std::string>("endDate");
  auto& pool = ctx.pool();
  const auto goal = queries::load_goal(pool, id);
  if (!goal) return lib::Reply::ok(nullptr);
  return lib::Reply::ok(
      progress_to_json(progress_for(*goal, services::goals::calculate_goal_usage(pool, *goal, start, end))));
}

lib::Reply goals_get_all_progress(const lib::Args&, lib::CommandContext& ctx) {
  return lib::Reply::ok(progress_list(calculate_all_progress(ctx.pool())));
}

lib::Reply goals_get_all_progress_for_dates(const lib::Args& args, lib::CommandContext& ctx) {
  const auto start = args.required<std::string>("startDate");
  const auto end = args.required<std::string>("endDate");
  auto& pool = ctx.pool();
  std::vector<Goal> enabled;
  for (auto& g : queries::load_all_goals(pool))
    if (g.enabled) enabled.push_back(std::move(g));
  if (enabled.empty()) return lib::Reply::ok(Json::array());

  std::vector<int64_t> ids;
  for (const auto& g : enabled) ids.push_back(g.id);
  const auto range = calculations::date_range_context(
      build_goal_target_maps(enabled, queries::load_rest_days_for_goals(pool, ids, start, end)), start, end);
  UsageMap usage;
  {
    auto conn = pool.get_connection();
    usage = calculations::batch_calculate_goal_usage_for_dates(*conn, range);
  }
  std::vector<GoalProgress> out;
  for (const auto& g : enabled) {
    auto it = usage.find(g.id);
    out.push_back(progress_for(g, it == usage.end() ? 0 : it->second));
  }
  return lib::Reply::ok(progress_list(out));
}

}  // namespace

void register_progress_commands(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Task, {
      TAMRIX_COMMAND(goals_get_progress, std::optional<services::goals::GoalProgress>, lib::required<int64_t>("id"))
          .on_page("goals.getProgress"),
      TAMRIX_COMMAND(goals_get_all_progress, std::vector<services::goals::GoalProgress>)
          .on_page("goals.getAllProgress"),
  });
  table.add_all(lib::RunMode::Heavy, {
      TAMRIX_COMMAND(goals_get_progress_for_dates, std::optional<services::goals::GoalProgress>, lib::required<int64_t>("id"),
          lib::required<std::string>("startDate"), lib::required<std::string>("endDate"))
          .on_page("goals.getProgressForDates"),
      TAMRIX_COMMAND(goals_get_all_progress_for_dates, std::vector<services::goals::GoalProgress>,
          lib::required<std::string>("startDate"),
          lib::required<std::string>("endDate")).on_page("goals.getAllProgressForDates"),
  });
}

}  // namespace tamrix::commands::goals

// goals_get_history, goals_get_all_with_week_progress.
#include "commands/goals/queries/history.h"

#include "commands/goals/calculations/batch_usage.h"
#include "commands/goals/commands.h"
#include "commands/goals/queries/goal_loaders.h"
#include "commands/goals/queries/week_statuses.h"
#include "commands/habits/usage.h"
#include "database/pool.h"
#include "support/clock.h"

namespace tamrix::commands::goals {

using services::goals::Goal;
using services::goals::progress_for;

namespace {

lib::Reply goals_get_history(const lib::Args& args, lib::CommandContext& ctx) {
  const auto id = args.required<int64_t>("id");
  const auto month = args.required<std::string>("month");
  auto& pool = ctx.pool();
  auto goal = queries::load_goal(pool, id);
  if (!goal) return lib::Reply::ok(nullptr);
  const auto today = support::local_date_of(support::clock().now_ms());
  const auto parsed = support::parse_month_start(month);
  if (!parsed.first_day) return lib::Reply::fail("Invalid month format: " + std::string(parsed.error));
  const auto first = *parsed.first_day, last = support::month_end(first);
  // Read as the habit calendar reads it, so both show one month alike.
  const auto records = habits::load_goal_day_records(pool, *goal, first, last, today);
  queries::GoalHistory history{std::move(*goal), {}, {}};
  const auto days = habits::goal_days(history.goal, records, today);
  history.entries = queries::history_entries(history.goal, first, last, days);
  history.summary = queries::summarize_history(history.entries, calculations::goal_streaks(days));
  return lib::Reply::ok(support::to_json(history));
}

lib::Reply goals_get_all_with_week_progress(const lib::Args& args, lib::CommandContext& ctx) {
  const auto goal_type = args.optional<std::string>("goalType");
  const auto enabled_filter = args.optional<bool>("enabled");
  auto& pool = ctx.pool();
  const auto today = support::local_date_of(support::clock().now_ms());
  std::vector<Goal> kept, enabled;
  for (auto& g : queries::load_all_goals(pool)) {
    if (goal_type && support::text_of(g.type) != *goal_type) continue;
    if (enabled_filter && g.enabled != *enabled_filter) continue;
    if (g.enabled) enabled.push_back(g);
    kept.push_back(std::move(g));
  }
  Json out = Json::array();
  if (kept.empty()) return lib::Reply::ok(std::move(out));

  const auto usage = calculations::calculate_goals_progress(pool, enabled, today);
  const auto monday = support::week_start(today);
  const std::string week_first = support::format_date(monday);
  const std::string week_last = support::format_date(support::add_days(monday, 6));
  for (auto& g : kept) {
    queries::GoalWithWeekProgress item;
    if (!g.enabled) {
      item.progress = progress_for(g, 0);
      item.goal = std::move(g);
      queries::fill_idle_week_strip(item);
    } else {
      const auto it = usage.find(g.id);
      item.progress = progress_for(g, it == usage.end() ? 0 : it->second);
      const auto days = queries::daily_usage_for_goal(pool, g, week_first, week_last);
      item.goal = std::move(g);
      queries::fill_week_strip(item, monday, today, days);
    }
    out.push_back(support::to_json(item));
  }
  return lib::Reply::ok(std::move(out));
}

}  // namespace

void register_history_commands(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Heavy, {
      TAMRIX_COMMAND(goals_get_history, std::optional<goals::queries::GoalHistory>, lib::required<int64_t>("id"),
          lib::required<std::string>("month")).on_page("goals.getHistory"),
  });
  table.add_all(lib::RunMode::Task, {
      TAMRIX_COMMAND(goals_get_all_with_week_progress, std::vector<goals::queries::GoalWithWeekProgress>,
          lib::optional<std::string>("goalType"),
          lib::optional<bool>("enabled")).on_page("goals.getAllWithWeekProgress"),
  });
}

}  // namespace tamrix::commands::goals

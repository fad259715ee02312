// goals_get_sessions.
#include "commands/goals/commands.h"
#include "commands/goals/queries/goal_loaders.h"
#include "commands/goals/queries/goal_sessions.h"
#include "database/pool.h"
#include "services/goals/time_window.h"
#include "support/clock.h"

namespace tamrix::commands::goals {
namespace {

lib::Reply goals_get_sessions(const lib::Args& args, lib::CommandContext& ctx) {
  const auto id = args.required<int64_t>("id");
  const auto start_date = args.optional<std::string>("startDate");
  const auto end_date = args.optional<std::string>("endDate");
  auto& pool = ctx.pool();
  auto goal = queries::load_goal(pool, id);
  if (!goal) return lib::Reply::ok(nullptr);

  // Dates given are used as they are; only a missing end is counted from
  // the start (or from today when the start is no date).
  const auto today = support::local_date_of(support::clock().now_ms());
  const bool weekly = goal->period == "weekly";
  const std::string start = start_date.value_or(support::format_date(weekly ? support::week_start(today) : today));
  const std::string end = end_date.value_or(
      support::format_date(support::add_days(support::parse_date(start).value_or(today), weekly ? 6 : 0)));

  auto sessions = queries::load_goal_sessions(pool, *goal, start, end);
  if (goal->has_time_window()) {
    const int64_t ws = *goal->time_window_start, we = *goal->time_window_end;
    std::erase_if(sessions, [&](const queries::GoalSession& s) {
      const auto tod = services::goals::session_time_of_day_range(s.start_time, s.end_time, s.duration_ms);
      return !(tod.start <= we && tod.end >= ws);
    });
  }
  return lib::Reply::ok(support::to_json(queries::GoalSessions{std::move(*goal), std::move(sessions), start, end}));
}

}  // namespace

void register_session_commands(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Task, {
      TAMRIX_COMMAND(goals_get_sessions, std::optional<goals::queries::GoalSessions>, lib::required<int64_t>("id"),
          lib::optional<std::string>("startDate"), lib::optional<std::string>("endDate")).on_page("goals.getSessions"),
  });
}

}  // namespace tamrix::commands::goals

// goals_check_limits, goals_check_app_blocking.
#include <SQLiteCpp/Exception.h>

#include "commands/goals/commands.h"
#include "commands/goals/progress.h"
#include "commands/goals/queries/goal_loaders.h"
#include "commands/goals/queries/notifications.h"
#include "lib/app_state.h"
#include "services/goals/blocking.h"
#include "services/goals/goal_usage.h"
#include "services/goals/periods.h"
#include "support/clock.h"
#include "types/defaults/resolution.h"

namespace tamrix::commands::goals {
namespace {

// Records a reported threshold; a failure is ignored (the notification is
// returned all the same and, unrecorded, again by the next check).
void record_notification(database::Connection& conn, const queries::NotificationKey& key, int64_t now_ms) {
  try {
    auto& stmt = conn.cached(
        "INSERT OR IGNORE INTO goal_notifications\n"
        "                             (goal_id, percentage, notified_at, period_start)\n"
        "                             VALUES (?1, ?2, ?3, ?4)");
    stmt.bind(1, static_cast<int64_t>(key.goal_id));
    stmt.bind(2, key.threshold);
    stmt.bind(3, static_cast<int64_t>(now_ms));
    stmt.bind(4, key.period_start);
    stmt.exec();
  } catch (const SQLite::Exception&) {
  }
}

lib::Reply goals_check_limits(const lib::Args&, lib::CommandContext& ctx) {
  auto& pool = *ctx.state->pool;
  const auto progress = calculate_all_progress(pool);
  Json out = Json::array();
  if (progress.empty()) return lib::Reply::ok(std::move(out));
  const auto today = support::local_date_of(support::clock().now_ms());
  const auto reached = queries::reached_thresholds(progress, today);
  if (reached.empty()) return lib::Reply::ok(std::move(out));
  const auto sent = queries::load_sent_notifications(pool, reached);
  const int64_t now = support::clock().now_ms();
  auto conn = pool.get_connection();
  for (const auto& r : reached) {
    if (sent.count(r.key)) continue;
    record_notification(*conn, r.key, now);
    const auto& p = progress[r.progress_index];
    out.push_back(
        support::to_json(queries::GoalNotification{p.goal, p, queries::notification_message(p.goal, r.key.threshold)}));
  }
  return lib::Reply::ok(std::move(out));
}

lib::Reply goals_check_app_blocking(const lib::Args& args, lib::CommandContext& ctx) {
  const auto bundle_id = args.required<std::string>("bundleId");
  const auto app_name = args.required<std::string>("appName");
  const auto sub_app = args.optional<std::string>("subApp");
  auto& pool = *ctx.state->pool;
  const auto goals = queries::load_all_goals(pool);
  const auto today = support::local_date_of(support::clock().now_ms());
  const std::string category = ::tamrix::types::defaults::resolve_category(ctx.state->categories, pool, bundle_id, sub_app);
  for (const auto& g : goals) {
    if (!g.enabled || g.type != services::goals::GoalType::Limit ||
        !services::goals::goal_matches_app(g, bundle_id, sub_app, category))
      continue;
    const auto period = services::goals::goal_period_bounds(today, g.period);
    const int64_t usage = services::goals::calculate_goal_usage(pool, g, period.start_text(), period.end_text());
    if (usage >= g.limit_ms)
      return lib::Reply::ok(services::blocking::limit_block_to_json(services::blocking::limit_block_for(g, usage, app_name, bundle_id, sub_app)));
  }
  return lib::Reply::ok(nullptr);
}

}  // namespace

void register_limit_commands(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Task, {
      TAMRIX_COMMAND(goals_check_limits, std::vector<Json>).on_page("goals.checkLimits"),
      TAMRIX_COMMAND(goals_check_app_blocking, Json, lib::required<std::string>("bundleId"),
          lib::required<std::string>("appName"), lib::optional<std::string>("subApp")).not_on_page(),
  });
}

}  // namespace tamrix::commands::goals

// goals_get_current_limit_block, goals_extend_limit, goals_get_extensions.
#include <SQLiteCpp/Exception.h>

#include "commands/goals/commands.h"
#include "database/rows.h"
#include "lib/app_state.h"
#include "services/goals/goal_usage.h"
#include "services/goals/periods.h"
#include "support/clock.h"
#include "support/log.h"

namespace tamrix::commands::goals {
namespace {

constexpr int32_t EXTENSION_MINUTES = 5;
constexpr int64_t MAX_EXTENSIONS_PER_PERIOD = 2;

// The goal's period text, or nothing when the goal is missing or unreadable.
std::optional<std::string> read_period(database::Connection& conn, const std::string& sql, int64_t goal_id) {
  try {
    auto& s = conn.cached(sql);
    s.bind(1, static_cast<int64_t>(goal_id));
    if (!s.executeStep()) return std::nullopt;
    auto period = database::read_text(s, 0);
    s.reset();
    return period;
  } catch (const SQLite::Exception&) {
    return std::nullopt;
  } catch (const database::RowError&) {
    return std::nullopt;
  }
}

lib::Reply goals_get_current_limit_block(const lib::Args&, lib::CommandContext& ctx) {
  const auto block = ctx.state->blocking.limit_block();
  return lib::Reply::ok(block ? services::blocking::limit_block_to_json(*block) : Json(nullptr));
}

lib::Reply goals_extend_limit(const lib::Args& args, lib::CommandContext& ctx) {
  const auto goal_id = args.required<int64_t>("goalId");
  const int64_t now_ms = support::clock().now_ms();
  const int64_t extended_at = now_ms / 1000;
  const auto today = support::local_date_of(now_ms);

  std::optional<int32_t> total;
  std::string period_start;
  {
    auto conn = ctx.state->get_connection();
    const auto period =
        read_period(*conn, "SELECT period FROM goals WHERE id = ? AND enabled = 1 AND type = 'limit'", goal_id);
    if (!period) return lib::Reply::fail("Goal not found or not a limit goal");
    period_start = services::goals::goal_period_bounds(today, *period).start_text();
    try {
      // Count and insert under one write lock, so two requests at the same
      // moment cannot both pass the count.
      total = database::immediate_transaction(*conn, [&]() -> std::optional<int32_t> {
        auto& count = conn->cached(
            "SELECT COUNT(*)\n             FROM goal_extensions\n             WHERE goal_id = ? AND period_start = ?");
        count.bind(1, static_cast<int64_t>(goal_id));
        count.bind(2, period_start);
        count.executeStep();
        const int64_t used = database::read_i64(count, 0);
        count.reset();
        if (used >= MAX_EXTENSIONS_PER_PERIOD) return std::nullopt;
        auto insert = conn->prepare(
            "INSERT INTO goal_extensions (goal_id, period_start, extended_at, extension_minutes)\n"
            "             VALUES (?, ?, ?, 5)");
        insert.bind(1, static_cast<int64_t>(goal_id));
        insert.bind(2, period_start);
        insert.bind(3, static_cast<int64_t>(extended_at));
        insert.exec();
        try {
          return services::goals::extension_minutes_on(*conn, goal_id, period_start);
        } catch (const std::exception&) {
          return 0;  // the extension stands; only its total cannot be read
        }
      });
    } catch (const std::exception& e) {
      return lib::Reply::fail(std::string("Failed to record extension: ") + e.what());
    }
  }
  if (!total)
    return lib::Reply::fail("Maximum extensions (" + std::to_string(MAX_EXTENSIONS_PER_PERIOD) +
                            ") already used for this period");

  log::info("tamrix_lib::commands::goals::extensions",
            "Goal limit extended by {} minutes goal_id={} period_start={} total_extensions={}", EXTENSION_MINUTES,
            goal_id, period_start, *total);
  ctx.state->blocking.lift_limit();
  return lib::Reply::ok(*total);
}

lib::Reply goals_get_extensions(const lib::Args& args, lib::CommandContext& ctx) {
  const auto goal_id = args.required<int64_t>("goalId");
  const auto today = support::local_date_of(support::clock().now_ms());
  std::optional<std::string> period;
  {
    auto conn = ctx.state->get_connection();
    period = read_period(*conn, "SELECT period FROM goals WHERE id = ?", goal_id);
  }
  if (!period) return lib::Reply::fail("Goal not found");
  const auto start = services::goals::goal_period_bounds(today, *period).start_text();
  return lib::Reply::ok(services::goals::get_extension_minutes(*ctx.state->pool, goal_id, start));
}

}  // namespace

void register_extension_commands(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Task, {
      TAMRIX_COMMAND(goals_get_current_limit_block, std::optional<services::blocking::LimitBlock>)
          .on_page("goals.getCurrentLimitBlock"),
      TAMRIX_COMMAND(goals_extend_limit, int64_t, lib::required<int64_t>("goalId")).on_page("goals.extendLimit"),
      TAMRIX_COMMAND(goals_get_extensions, int64_t, lib::required<int64_t>("goalId")).on_page("goals.getExtensions"),
  });
}

}  // namespace tamrix::commands::goals

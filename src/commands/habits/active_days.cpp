// habits_update_active_days.
#include <SQLiteCpp/Exception.h>

#include "commands/habits/commands.h"
#include "database/pool.h"
#include "services/goals/goal.h"
#include "support/clock.h"
#include "support/log.h"

namespace tamrix::commands::habits {
namespace {

lib::Reply habits_update_active_days(const lib::Args& args, lib::CommandContext& ctx) {
  const auto goal_id = args.required<int64_t>("goalId");
  const auto days = args.required<std::vector<int32_t>>("activeDays");
  // Stored as given: order, repeats and numbers outside 1 … 7 included.
  const std::string text = services::goals::compact_int_list(days);
  const int64_t now = support::clock().now_ms();
  auto conn = ctx.pool().get_connection();
  try {
    auto s = conn->prepare("UPDATE goals SET active_days = ?1, updated_at = ?2 WHERE id = ?3");
    s.bind(1, text);
    s.bind(2, static_cast<int64_t>(now));
    s.bind(3, static_cast<int64_t>(goal_id));
    s.exec();
  } catch (const SQLite::Exception& e) {
    log::error("tamrix_lib::commands::habits::active_days", "Failed to update active_days: {}", e.what());
    return lib::Reply::fail(std::string("Failed to update active_days: ") + e.what());
  }
  return lib::Reply::ok(nullptr);
}

}  // namespace

void register_active_days_commands(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Task, {
      TAMRIX_COMMAND(habits_update_active_days, void, lib::required<int64_t>("goalId"),
          lib::required<std::vector<int32_t>>("activeDays")).on_page("habits.updateActiveDays"),
  });
}

}  // namespace tamrix::commands::habits

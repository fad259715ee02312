// tracker_clear_data: deletes every tracked row (sessions, events, idle
// periods, pomodoro history, goal notifications, extensions and rest days)
// and keeps goals, category overrides and custom pomodoro applications.
//
// All deletes are one transaction: a failure part-way leaves every row. The
// trackers' open rows are among those deleted, so the clear opens them again
// from now on; otherwise the next input counts would name a missing session
// and the current application's time until its next switch would be lost.
#include <array>
#include <string_view>

#include "commands/tracker/report_commands.h"
#include "lib/app_state.h"
#include "support/clock.h"
#include "support/log.h"

namespace tamrix::commands::tracker {
namespace {

constexpr std::string_view kTarget = "tamrix_lib::commands::tracker";

// Rows that refer to others go first: every connection enforces foreign keys.
// The per-day counts and sums go before their events and sessions, so the
// delete triggers find nothing left to subtract from.
constexpr std::array<std::string_view, 11> kClearedTables = {
    "session_idle_periods", "pomodoro_app_sessions", "pomodoro_intervals", "pomodoro_sessions",
    "daily_input_counts",   "activity_events",       "daily_session_sums", "app_sessions",
    "goal_notifications",   "goal_extensions",       "goal_rest_days",
};

lib::Reply tracker_clear_data(const lib::Args&, lib::CommandContext& ctx) {
  log::warn(kTarget, "tracker_clear_data called - clearing all data!");
  AppState& state = *ctx.state;
  std::optional<std::string> failure;
  state.sessions->clear_tracked_data([&] {
    auto conn = state.get_connection();
    try {
      database::immediate_transaction(*conn, [&] {
        for (const auto table : kClearedTables) conn->execute("DELETE FROM " + std::string(table));
      });
      return true;
    } catch (const std::exception& e) {
      failure = std::string("Failed to clear data: ") + e.what();
      return false;
    }
  });
  if (failure) return lib::Reply::fail(*failure);
  return lib::Reply::ok(true);
}

}  // namespace

void register_clear_data_command(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Task, {
      TAMRIX_COMMAND(tracker_clear_data, bool).on_page("tracker.clearData"),
  });
}

}  // namespace tamrix::commands::tracker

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
#include "services/activity_tracker/sessions.h"
#include "services/browser_tracker/tracker.h"
#include "services/project_tracker/tracker.h"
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

// Under the tracker's write lock, after the clear: the application in front
// gets a fresh row from now.
void reopen_app_session(services::activity_tracker::ActivityTracker& tracker, database::Pool& pool) {
  services::activity_tracker::reopen_after_clear(tracker, pool);
}

// The open tab gets a fresh row from now, linked to the application's.
void reopen_browser_tab(AppState& state) {
  auto tabs = state.browser_tracker.write();
  const bool was_open = tabs->session_id.has_value();
  auto tab = tabs->current_tab;
  auto bundle_id = tabs->bundle_id;
  auto app_name = tabs->app_name;
  services::browser_tracker::clear_browser_tracker(*tabs);
  if (!was_open || !tab || !bundle_id || !app_name) return;
  if (!tab->url.empty()) {
    services::browser_tracker::handle_domain_change(*tabs, *state.capture_pool, *bundle_id, *app_name, tab->url,
                                                    tab->title.empty() ? std::nullopt
                                                                       : std::optional<std::string>(tab->title));
  } else {
    services::browser_tracker::handle_tab_without_url(*tabs, *state.capture_pool, *bundle_id, *app_name, tab->title);
  }
  // The one permitted nesting: the browser tracker, then the tracker.
  services::activity_tracker::adopt_sub_session(*state.activity_tracker.write(), *bundle_id, tabs->session_id);
}

// The project row is among the deleted ones: the next project change opens
// a new one.
void forget_project(AppState& state) {
  services::project_tracker::clear_project_tracker(*state.project_tracker.write());
}

lib::Reply tracker_clear_data(const lib::Args&, lib::CommandContext& ctx) {
  log::warn(kTarget, "tracker_clear_data called - clearing all data!");
  AppState& state = *ctx.state;
  {
    // The write side: input counts, which capture records under the read
    // side, must not name a deleted session either.
    auto tracker = state.activity_tracker.write();
    {
      auto conn = state.get_connection();
      try {
        database::immediate_transaction(*conn, [&] {
          for (const auto table : kClearedTables) conn->execute("DELETE FROM " + std::string(table));
        });
      } catch (const std::exception& e) {
        return lib::Reply::fail(std::string("Failed to clear data: ") + e.what());
      }
    }
    reopen_app_session(*tracker, *state.capture_pool);
  }
  reopen_browser_tab(state);
  forget_project(state);
  return lib::Reply::ok(true);
}

}  // namespace

void register_clear_data_command(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Task, {
      TAMRIX_COMMAND(tracker_clear_data, bool).on_page("tracker.clearData"),
  });
}

}  // namespace tamrix::commands::tracker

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
constexpr std::array<std::string_view, 9> kClearedTables = {
    "session_idle_periods", "pomodoro_app_sessions", "pomodoro_intervals",
    "pomodoro_sessions",    "activity_events",       "app_sessions",
    "goal_notifications",   "goal_extensions",       "goal_rest_days",
};

bool session_row_exists(database::Pool& pool, int64_t id) {
  auto conn = pool.get_connection();
  try {
    auto& stmt = conn->cached("SELECT 1 FROM app_sessions WHERE id = ?1");
    stmt.bind(1, id);
    const bool found = stmt.executeStep();
    stmt.tryReset();
    return found;
  } catch (const std::exception&) {
    return true;  // unknown: leave the tracker as it is
  }
}

// Under the tracker's write lock, after the clear: the application in front
// gets a fresh row from now; the sub-application row is the other trackers'.
void reopen_app_session(services::activity_tracker::ActivityTracker& tracker, database::Pool& pool, int64_t now) {
  tracker.current_sub_session_id.reset();
  if (!tracker.current_app || !tracker.current_session_id) return;
  // Capture opens an application row before its sub-application is known.
  auto sub_app = std::move(tracker.sub_app);
  auto sub_app_context = std::move(tracker.sub_app_context);
  tracker.sub_app.reset();
  tracker.sub_app_context.reset();
  tracker.current_session_id.reset();
  tracker.current_session_id = services::activity_tracker::start_app_session(tracker, pool, *tracker.current_app, now);
  tracker.sub_app = std::move(sub_app);
  tracker.sub_app_context = std::move(sub_app_context);
  tracker.session_start = now;
  if (tracker.idle_start && *tracker.idle_start < now) tracker.idle_start = now;
}

void reopen_browser_tab(AppState& state, int64_t now) {
  auto tabs = state.browser_tracker.write();
  if (!tabs->session_id || session_row_exists(*state.pool, *tabs->session_id)) return;
  if (!tabs->current_tab) {
    tabs->session_id.reset();
    return;
  }
  services::browser_tracker::start_browser_session(*tabs, *state.pool, *tabs->current_tab, now);
  // The one permitted nesting: the browser tracker, then the tracker.
  auto tracker = state.activity_tracker.write();
  if (tracker->current_app && tracker->current_app->bundle_id == tabs->bundle_id && !tracker->current_sub_session_id)
    tracker->current_sub_session_id = tabs->session_id;
}

void reopen_project(AppState& state) {
  std::optional<std::string> window_title;
  {
    auto tracker = state.activity_tracker.read();
    if (tracker->current_app) window_title = tracker->current_app->window_title;
  }
  std::optional<std::string> project;
  std::optional<int64_t> session;
  {
    auto projects = state.project_tracker.write();
    if (!projects->session_id || session_row_exists(*state.pool, *projects->session_id)) return;
    projects->session_id.reset();
    if (!projects->project_name || !projects->bundle_id || !projects->app_name) return;
    projects->session_start = support::clock().now_ms();
    projects->session_id = services::project_tracker::record_project_session(
        *state.pool, *projects->app_name, *projects->bundle_id, *projects->project_name, window_title.value_or(""));
    project = projects->project_name;
    session = projects->session_id;
  }
  auto tracker = state.activity_tracker.write();
  if (session && tracker->sub_app == project && !tracker->current_sub_session_id)
    tracker->current_sub_session_id = session;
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
    reopen_app_session(*tracker, *state.pool, support::clock().now_ms());
  }
  reopen_browser_tab(state, support::clock().now_ms());
  reopen_project(state);
  return lib::Reply::ok(true);
}

}  // namespace

void register_clear_data_command(lib::CommandTable& table) {
  table.add("tracker_clear_data", lib::RunMode::Task, tracker_clear_data);
}

}  // namespace tamrix::commands::tracker

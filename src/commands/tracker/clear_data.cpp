// tracker_clear_data: deletes every tracked row (sessions, events, idle
// periods, pomodoro history, goal notifications, extensions and rest days)
// and keeps goals, category overrides and custom pomodoro applications.
//
// All deletes are one transaction: a failure part-way leaves every row. The
// trackers' open rows are among those deleted, so the same transaction opens
// a fresh copy of each from now on and the trackers move to the copies;
// otherwise the next input counts would name a missing session and the time
// until the next switch would be lost.
#include <array>
#include <map>
#include <string_view>

#include "commands/tracker/report_commands.h"
#include "database/rows.h"
#include "lib/app_state.h"
#include "services/activity_tracker/sessions.h"
#include "services/browser_tracker/tracker.h"
#include "services/project_tracker/tracker.h"
#include "support/clock.h"
#include "support/dates.h"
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

// Old row id -> the id of its copy opened at the clear.
using Reopened = std::map<int64_t, int64_t>;

// Inside the transaction: reads the open rows, deletes everything, then
// inserts each open row again, zero long from `now`.
Reopened clear_and_reopen(database::Connection& conn, const std::vector<int64_t>& open_rows, int64_t now) {
  struct Row {
    std::string app_name, bundle_id, session_type;
    std::optional<std::string> sub_app, context;
  };
  std::map<int64_t, Row> rows;
  for (const int64_t id : open_rows) {
    auto& read = conn.cached(
        "SELECT app_name, bundle_id, session_type, sub_app, sub_app_context FROM app_sessions WHERE id = ?1");
    read.bind(1, id);
    if (read.executeStep())
      rows[id] = Row{database::read_text(read, 0), database::read_text(read, 1), database::read_text(read, 2),
                     database::read_opt_text(read, 3), database::read_opt_text(read, 4)};
    read.tryReset();
  }
  for (const auto table : kClearedTables) conn.execute("DELETE FROM " + std::string(table));
  Reopened reopened;
  const std::string today = support::local_date_string(now);
  for (const auto& [id, row] : rows) {
    auto& insert = conn.cached(
        "INSERT INTO app_sessions (app_name, bundle_id, session_type, start_time, end_time, duration_ms, date, "
        "sub_app, sub_app_context) VALUES (?1, ?2, ?3, ?4, ?4, 0, ?5, ?6, ?7)");
    insert.bind(1, row.app_name);
    insert.bind(2, row.bundle_id);
    insert.bind(3, row.session_type);
    insert.bind(4, now);
    insert.bind(5, today);
    database::bind_opt(insert, 6, row.sub_app);
    database::bind_opt(insert, 7, row.context);
    insert.exec();
    reopened[id] = conn.last_insert_id();
  }
  return reopened;
}

std::optional<int64_t> moved(const Reopened& reopened, const std::optional<int64_t>& id) {
  if (!id) return std::nullopt;
  auto it = reopened.find(*id);
  return it == reopened.end() ? std::nullopt : std::optional<int64_t>(it->second);
}

lib::Reply tracker_clear_data(const lib::Args&, lib::CommandContext& ctx) {
  log::warn(kTarget, "tracker_clear_data called - clearing all data!");
  AppState& state = *ctx.state;
  // All three trackers for the whole clear, so that none opens a row between
  // the deletes and its move to the copy. Project, then browser, then the
  // activity tracker: the browser-then-tracker order capture itself nests,
  // and capture never waits for the project tracker while holding another.
  auto projects = state.project_tracker.write();
  auto tabs = state.browser_tracker.write();
  auto tracker = state.activity_tracker.write();

  std::vector<int64_t> open_rows;
  for (const auto& id : {tracker->current_session_id, tracker->current_sub_session_id, tabs->session_id,
                         projects->session_id})
    if (id) open_rows.push_back(*id);
  const int64_t now = support::clock().now_ms();
  auto conn = state.get_connection();
  Reopened reopened;
  try {
    reopened = database::immediate_transaction(*conn, [&] { return clear_and_reopen(*conn, open_rows, now); });
  } catch (const std::exception& e) {
    return lib::Reply::fail(std::string("Failed to clear data: ") + e.what());
  }

  if (auto id = moved(reopened, tracker->current_session_id)) {
    tracker->current_session_id = id;
    tracker->session_start = now;
    tracker->current_sub_session_id = moved(reopened, tracker->current_sub_session_id);
    if (!tracker->current_sub_session_id) {
      tracker->sub_app.reset();
      tracker->sub_app_context.reset();
    }
    if (tracker->idle_start && *tracker->idle_start < now) tracker->idle_start = now;
  } else if (tracker->current_session_id || tracker->current_sub_session_id) {
    services::activity_tracker::forget_open_rows(*tracker);
  }
  if (auto id = moved(reopened, tabs->session_id)) {
    tabs->session_id = id;
    tabs->session_start = now;
  } else if (tabs->session_id) {
    services::browser_tracker::clear_browser_tracker(*tabs);
  }
  if (auto id = moved(reopened, projects->session_id)) {
    projects->session_id = id;
    projects->session_start = now;
  } else if (projects->session_id) {
    services::project_tracker::clear_project_tracker(*projects);
  }
  return lib::Reply::ok(true);
}

}  // namespace

void register_clear_data_command(lib::CommandTable& table) {
  table.add("tracker_clear_data", lib::RunMode::Task, tracker_clear_data);
}

}  // namespace tamrix::commands::tracker

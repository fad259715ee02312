// tracker_get_timeline and tracker_get_context_switch_stats: the sessions of a
// range in start order with their input counts, and how often the user
// switched between them. Both read each application through the session-kind
// condition, so a browser's minutes appear once, as its tabs.
#include "commands/helpers/session_kind.h"
#include "commands/helpers/session_rows.h"
#include "commands/registry.h"
#include "commands/tracker/date_range.h"
#include "commands/tracker/switch_metrics.h"
#include "commands/tracker/timeline.h"
#include "database/rows.h"
#include "lib/app_state.h"

namespace tamrix::commands {

namespace tracker {

// A malformed metadata text adds nothing rather than failing the statement,
// and only the events of the range's sessions are read, not the whole history.
const std::string& timeline_sql() {
  static const std::string sql = [] {
    const std::string count = "CASE WHEN json_valid(metadata) THEN CAST(json_extract(metadata, '$.count') AS INTEGER) END";
    return "SELECT s.id, s.app_name, s.bundle_id, s.session_type, s.start_time, s.end_time, s.duration_ms, "
           "s.date, s.sub_app, s.sub_app_context"
           ", COALESCE(i.keystroke_count, 0) AS keystroke_count, COALESCE(i.click_count, 0) AS click_count "
           "FROM app_sessions s LEFT JOIN ("
           "SELECT session_id, "
           "SUM(CASE WHEN type = 'keystroke' THEN " + count + " END) AS keystroke_count, "
           "SUM(CASE WHEN type = 'mouse_click' THEN " + count + " END) AS click_count "
           "FROM activity_events WHERE type IN ('keystroke', 'mouse_click') AND session_id IN "
           "(SELECT id FROM app_sessions WHERE date >= ?1 AND date <= ?2) GROUP BY session_id"
           ") i ON s.id = i.session_id "
           "WHERE s.date >= ?1 AND s.date <= ?2 AND " + helpers::session_kind_condition("s") +
           " ORDER BY s.start_time ASC";
  }();
  return sql;
}

}  // namespace tracker

namespace {

using helpers::AppSession;

std::vector<AppSession> read_timeline(SQLite::Statement& stmt) {
  std::vector<AppSession> out;
  try {
    while (stmt.executeStep()) {
      auto session = helpers::map_session_row(stmt);
      if (!session) continue;
      try {
        session->keystroke_count = database::read_i64(stmt, 10);
        session->click_count = database::read_i64(stmt, 11);
      } catch (const database::RowError&) {
        continue;
      }
      out.push_back(std::move(*session));
    }
  } catch (const std::exception&) {
    // A failed step answers the rows read so far.
  }
  return out;
}

lib::Reply tracker_get_timeline(const lib::Args& args, lib::CommandContext& ctx) {
  const auto range = tracker::date_range_args(args);
  auto conn = ctx.state->get_connection();
  std::vector<AppSession> sessions;
  try {
    auto& stmt = conn->cached(tracker::timeline_sql());
    stmt.bind(1, range.start);
    stmt.bind(2, range.end);
    sessions = read_timeline(stmt);
  } catch (const std::exception&) {
    // Answers the empty list.
  }
  return lib::Reply::ok(helpers::sessions_to_json(sessions));
}

lib::Reply tracker_get_context_switch_stats(const lib::Args& args, lib::CommandContext& ctx) {
  const auto range = tracker::date_range_args(args);
  auto conn = ctx.state->get_connection();
  const auto metrics = tracker::collect_switch_metrics(*conn, range.start, range.end);
  return lib::Reply::ok(support::to_json(tracker::context_switch_stats(metrics)));
}

}  // namespace

void register_timeline_commands(lib::CommandTable& table) {
  table.add("tracker_get_timeline", lib::RunMode::Task, tracker_get_timeline);
  table.add("tracker_get_context_switch_stats", lib::RunMode::Task, tracker_get_context_switch_stats);
}

}  // namespace tamrix::commands

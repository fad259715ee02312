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
#include "database/pool.h"
#include "database/record_rows.h"
#include "database/schema.h"
#include "support/record_text.h"

namespace tamrix::commands {

namespace tracker {

// Each session's input is summed from all its own events, whatever their
// dates (found through the session index; the unary + keeps the planner off
// the index on type, which would read every event of the history), each
// counted as every report counts it (database::EVENT_WHOLE_COUNT_EXPRESSION).
const std::string& timeline_sql() {
  static const std::string sql = [] {
    const auto sum = [](const char* type) {
      return "COALESCE((SELECT SUM(" + database::EVENT_WHOLE_COUNT_EXPRESSION +
             ") FROM activity_events e WHERE e.session_id = s.id AND +e.type = '" + type +
             "'), 0)";
    };
    return "SELECT " + database::column_list<helpers::AppSession>("s") + ", " + sum("keystroke") + " AS keystroke_count, " + sum("mouse_click") +
           " AS click_count FROM app_sessions s WHERE s.date >= ?1 AND s.date <= ?2 AND " +
           helpers::session_kind_condition("s") + " ORDER BY s.start_time ASC";
  }();
  return sql;
}

}  // namespace tracker

namespace {

using helpers::AppSession;

lib::Reply tracker_get_timeline(const lib::Args& args, lib::CommandContext& ctx) {
  const auto range = tracker::date_range_args(args);
  auto conn = ctx.pool().get_connection();
  try {
    auto& stmt = conn->cached(tracker::timeline_sql());
    stmt.bind(1, range.start);
    stmt.bind(2, range.end);
    return lib::Reply::ok_text(helpers::sessions_json_text(stmt));
  } catch (const std::exception&) {
    return lib::Reply::ok_text("[]");
  }
}

lib::Reply tracker_get_context_switch_stats(const lib::Args& args, lib::CommandContext& ctx) {
  const auto range = tracker::date_range_args(args);
  auto conn = ctx.pool().get_connection();
  const auto metrics = tracker::collect_switch_metrics(*conn, range.start, range.end);
  return lib::Reply::ok(support::to_json(tracker::context_switch_stats(metrics)));
}

}  // namespace

void register_timeline_commands(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Heavy, {
      TAMRIX_COMMAND(tracker_get_timeline, std::vector<helpers::AppSession>, lib::optional<std::string>("startDate"),
          lib::optional<std::string>("endDate")).on_page("tracker.getTimeline"),
      TAMRIX_COMMAND(tracker_get_context_switch_stats, tracker::ContextSwitchStats,
          lib::optional<std::string>("startDate"),
          lib::optional<std::string>("endDate")).on_page("tracker.getContextSwitchStats"),
  });
}

}  // namespace tamrix::commands

// tracker_get_recent_events, tracker_get_events_for_date, tracker_get_app_events:
// recorded events, newest first. They hold the activity tracker's read lock
// while they query, so capture's session steps wait for them.
#include <fmt/format.h>

#include <array>
#include <functional>

#include "commands/helpers/session_rows.h"
#include "commands/tracker/report_commands.h"
#include "database/migrations.h"
#include "database/pool.h"
#include "support/clock.h"
#include "tracking/classification.h"

namespace tamrix::commands::tracker {
namespace {

const std::string& event_select() {
  static const std::string select =
      fmt::format("SELECT {}, {} FROM activity_events ", helpers::EVENT_COLUMNS, helpers::EVENT_COUNT_SQL);
  return select;
}

std::vector<helpers::ActivityEvent> run_event_query(database::Pool& pool, const std::string& sql,
                                                    const std::function<void(SQLite::Statement&)>& bind) {
  auto conn = pool.get_connection();
  try {
    auto& stmt = conn->cached(sql);
    bind(stmt);
    auto events = helpers::read_events(stmt);
    stmt.tryReset();
    return events;
  } catch (const std::exception&) {
    return {};
  }
}

lib::Reply tracker_get_recent_events(const lib::Args& args, lib::CommandContext& ctx) {
  const auto limit_arg = args.optional<int32_t>("limit");
  const auto options = args.optional<EventQueryOptions>("options");
  const int32_t limit = limit_arg ? *limit_arg : options && options->limit ? *options->limit : 100;
  static const std::string sql =
      event_select() + "WHERE " + own_data_exclusion("bundle_id") + " ORDER BY timestamp DESC LIMIT ?1";
  auto events = run_event_query(ctx.pool(), sql, [&](SQLite::Statement& s) { s.bind(1, limit); });
  return lib::Reply::ok(helpers::events_to_json(events));
}

lib::Reply tracker_get_events_for_date(const lib::Args& args, lib::CommandContext& ctx) {
  const auto date = args.required<std::string>("date");
  const auto options = args.optional<EventQueryOptions>("options").value_or(EventQueryOptions{});
  auto events = query_events_for_date(ctx.pool(), date, options.bundle_id, options.limit);
  return lib::Reply::ok(helpers::events_to_json(events));
}

lib::Reply tracker_get_app_events(const lib::Args& args, lib::CommandContext& ctx) {
  const auto bundle_arg = args.optional<std::string>("bundleId");
  const auto options = args.optional<EventQueryOptions>("options").value_or(EventQueryOptions{});
  const auto bundle_id = bundle_arg ? bundle_arg : options.bundle_id;
  const std::string date = options.date ? *options.date : support::clock().today();
  auto events = query_events_for_date(ctx.pool(), date, bundle_id, options.limit);
  return lib::Reply::ok(helpers::events_to_json(events));
}

}  // namespace

std::string own_data_exclusion(std::string_view column) {
  return fmt::format("{0} NOT LIKE '%tamrix%' AND {0} != {1}", column,
                     database::sql_literal_list(std::array{tracking::SHELL_DEV_BUNDLE_ID}));
}

std::vector<helpers::ActivityEvent> query_events_for_date(database::Pool& pool, const std::string& date,
                                                          const std::optional<std::string>& bundle_id,
                                                          std::optional<int32_t> limit) {
  const int32_t n = limit.value_or(1000);
  if (bundle_id) {
    static const std::string sql =
        event_select() + "WHERE date = ?1 AND bundle_id = ?2 ORDER BY timestamp DESC LIMIT ?3";
    return run_event_query(pool, sql, [&](SQLite::Statement& s) {
      s.bind(1, date);
      s.bind(2, *bundle_id);
      s.bind(3, n);
    });
  }
  static const std::string sql =
      event_select() + "WHERE date = ?1 AND " + own_data_exclusion("bundle_id") + " ORDER BY timestamp DESC LIMIT ?2";
  return run_event_query(pool, sql, [&](SQLite::Statement& s) {
    s.bind(1, date);
    s.bind(2, n);
  });
}

void register_event_commands(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Task, {
      TAMRIX_COMMAND(tracker_get_recent_events, std::vector<helpers::ActivityEvent>, lib::optional<int32_t>("limit"),
          lib::optional<tracker::EventQueryOptions>("options")).on_page("tracker.getRecentEvents"),
      TAMRIX_COMMAND(tracker_get_events_for_date, std::vector<helpers::ActivityEvent>,
          lib::required<std::string>("date"),
          lib::optional<tracker::EventQueryOptions>("options")).on_page("tracker.getEventsForDate"),
      TAMRIX_COMMAND(tracker_get_app_events, std::vector<helpers::ActivityEvent>,
          lib::optional<std::string>("bundleId"),
          lib::optional<tracker::EventQueryOptions>("options")).on_page("tracker.getAppEvents"),
  });
}

}  // namespace tamrix::commands::tracker

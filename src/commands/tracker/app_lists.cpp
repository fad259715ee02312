// tracker_get_all_apps, tracker_get_sub_apps, tracker_get_all_sub_app_names,
// tracker_get_stats: what has ever been tracked, not tied to a period.
#include <functional>

#include "commands/tracker/app_lists.h"
#include "commands/tracker/report_commands.h"
#include "database/record_rows.h"
#include "lib/app_state.h"
#include "support/utf8.h"
#include "tracking/classification.h"

namespace tamrix::commands::tracker {
namespace {

// Rows of one cached statement read as T, each then kept or not by `keep`,
// which may fill what the row does not hold; a row that does not read is
// skipped, and a failing statement ends the list with what was read.
template <typename T>
std::vector<T> read_list(AppState& state, const std::string& sql, const std::function<void(SQLite::Statement&)>& bind,
                         const std::function<bool(T&)>& keep = [](T&) { return true; }) {
  std::vector<T> out;
  auto conn = state.get_connection();
  try {
    auto& stmt = conn->cached(sql);
    bind(stmt);
    for (auto& item : database::read_records<T>(stmt))
      if (keep(item)) out.push_back(std::move(item));
    stmt.tryReset();
  } catch (const std::exception&) {
  }
  return out;
}

void no_bindings(SQLite::Statement&) {}

lib::Reply tracker_get_all_apps(const lib::Args&, lib::CommandContext& ctx) {
  auto apps = read_list<TrackedApp>(
      *ctx.state,
      "SELECT DISTINCT bundle_id, app_name FROM app_sessions WHERE bundle_id IS NOT NULL AND bundle_id != '' "
      "ORDER BY app_name COLLATE NOCASE ASC",
      no_bindings, [](TrackedApp& app) {
        app.is_browser = tracking::is_browser_app(app.bundle_id);
        app.is_ide = tracking::is_ide_app(app.bundle_id);
        return true;
      });
  return lib::Reply::ok(support::to_json(apps));
}

lib::Reply tracker_get_sub_apps(const lib::Args& args, lib::CommandContext& ctx) {
  const auto bundle_id = args.required<std::string>("bundleId");
  auto usage = read_list<SubAppUsage>(
      *ctx.state,
      "SELECT sub_app, SUM(duration_ms) as total_duration_ms, COUNT(*) as session_count FROM app_sessions "
      "WHERE bundle_id = ?1 AND sub_app IS NOT NULL AND sub_app != '' AND session_type IN ('browser_tab', 'project') "
      "GROUP BY sub_app ORDER BY total_duration_ms DESC",
      [&](SQLite::Statement& s) { s.bind(1, bundle_id); });
  return lib::Reply::ok(support::to_json(usage));
}

lib::Reply tracker_get_all_sub_app_names(const lib::Args&, lib::CommandContext& ctx) {
  auto names = read_list<SubAppName>(
      *ctx.state,
      "SELECT sub_app AS name, CASE WHEN session_type = 'browser_tab' THEN 'domain' ELSE 'project' END AS type "
      "FROM app_sessions "
      "WHERE sub_app IS NOT NULL AND sub_app != '' AND session_type IN ('browser_tab', 'project') "
      "GROUP BY sub_app, session_type ORDER BY SUM(duration_ms) DESC",
      no_bindings, [](SubAppName& name) { return offered_sub_app_name(name.name, support::text_of(name.type)); });
  return lib::Reply::ok(support::to_json(names));
}

// One single-value statement, prepared afresh; nothing when it fails.
template <typename T>
std::optional<T> single_value(database::Connection& conn, const char* sql,
                              std::optional<T> (*read)(SQLite::Statement&, int)) {
  try {
    auto stmt = conn.prepare(sql);
    if (!stmt.executeStep()) return std::nullopt;
    return read(stmt, 0);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

lib::Reply tracker_get_stats(const lib::Args&, lib::CommandContext& ctx) {
  TrackerStats stats;
  {
    auto conn = ctx.state->get_connection();
    stats.total_apps =
        single_value<int32_t>(*conn, "SELECT COUNT(DISTINCT bundle_id) FROM app_sessions", database::read_opt_i32)
            .value_or(0);
    stats.total_events =
        single_value<int64_t>(*conn, "SELECT COUNT(*) FROM activity_events", database::read_opt_i64).value_or(0);
    stats.total_sessions =
        single_value<int64_t>(*conn, "SELECT COUNT(*) FROM app_sessions", database::read_opt_i64).value_or(0);
    stats.oldest_date = single_value<std::string>(*conn, "SELECT MIN(date) FROM app_sessions", database::read_opt_text);
  }
  return lib::Reply::ok(support::to_json(stats));
}

// A top-level label of 2 to 10 bytes, letters only.
bool letter_label(std::string_view label) {
  if (label.size() < 2 || label.size() > 10 || !support::is_valid_utf8(label)) return false;
  for (size_t i = 0; i < label.size();)
    if (!support::is_letter(support::next_code_point(label, i))) return false;
  return true;
}

bool host_name(std::string_view name) {
  if (name.empty()) return false;
  for (size_t i = 0; i < name.size();)
    if (support::is_white_space(support::next_code_point(name, i))) return false;
  if (name == "localhost") return true;
  if (name.find('.') == std::string_view::npos || name.front() == '.' || name.back() == '.') return false;
  if (name.find("..") != std::string_view::npos) return false;
  return letter_label(name.substr(name.rfind('.') + 1));
}

}  // namespace

bool offered_sub_app_name(std::string_view name, std::string_view type) {
  if (name.find_first_of("<>") != std::string_view::npos) return false;
  return type != "domain" || host_name(name);
}

void register_app_list_commands(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Heavy, {
      TAMRIX_COMMAND(tracker_get_all_apps, std::vector<tracker::TrackedApp>).on_page("tracker.getAllApps"),
      TAMRIX_COMMAND(tracker_get_stats, tracker::TrackerStats).on_page("tracker.getStats"),
  });
  table.add_all(lib::RunMode::Task, {
      TAMRIX_COMMAND(tracker_get_sub_apps, std::vector<tracker::SubAppUsage>, lib::required<std::string>("bundleId"))
          .on_page("tracker.getSubApps"),
      TAMRIX_COMMAND(tracker_get_all_sub_app_names, std::vector<tracker::SubAppName>)
          .on_page("tracker.getAllSubAppNames"),
  });
}

}  // namespace tamrix::commands::tracker

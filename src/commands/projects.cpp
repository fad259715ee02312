#include "commands/projects.h"

#include "commands/helpers/session_context.h"
#include "commands/helpers/session_rows.h"
#include "commands/registry.h"
#include "database/record_rows.h"
#include "lib/app_state.h"
#include "support/clock.h"
#include "support/log.h"
#include "support/record_text.h"
#include "tracking/classification.h"
#include "tracking/extraction.h"

namespace tamrix::commands {
namespace {

constexpr std::string_view kTarget = "tamrix_lib::commands::projects";
constexpr std::string_view kSeparator = " \u2014 ";

using helpers::ProjectSummary;

// The project's own columns; its path and repository from the latest context.
std::optional<ProjectSummary> map_project_row(const database::RecordRows<ProjectSummary>& rows,
                                              SQLite::Statement& row) {
  try {
    ProjectSummary p;
    rows.read(row, p);
    const helpers::SessionContext context(helpers::text_or_absent(row, row.getColumnIndex("sub_app_context")));
    p.project_path = context.text("projectPath");
    p.git_repo = context.text("gitRepo");
    p.git_branch = context.text("gitBranch");
    return p;
  } catch (const database::RowError&) {
    return std::nullopt;
  }
}

lib::Reply project_get_sessions(const lib::Args& args, lib::CommandContext& ctx) {
  const auto project = args.required<std::string>("projectName");
  const auto bundle_id = args.optional<std::string>("bundleId");
  const auto date = args.optional<std::string>("date");
  const auto limit = args.optional<int32_t>("limit").value_or(100);

  std::string sql = "SELECT " + std::string(helpers::SESSION_COLUMNS) + " FROM app_sessions WHERE sub_app = ?1";
  std::vector<helpers::SqlParam> params{project};
  if (bundle_id) {
    params.emplace_back(*bundle_id);
    sql += " AND bundle_id = ?" + std::to_string(params.size());
  }
  if (date) {
    params.emplace_back(*date);
    sql += " AND date = ?" + std::to_string(params.size());
  }
  params.emplace_back(int64_t{limit});
  sql += " AND session_type = 'project' ORDER BY start_time DESC LIMIT ?" + std::to_string(params.size());
  return lib::Reply::ok_text(support::compact_json_text(helpers::query_session_list(*ctx.state->pool, sql, params)));
}

lib::Reply project_summaries_reply(lib::CommandContext& ctx, const std::string& date, const lib::Args& args) {
  const auto bundle_id = args.optional<std::string>("bundleId");
  const auto limit = args.optional<int32_t>("limit").value_or(20);
  return lib::Reply::ok(support::to_json(query_project_summaries(*ctx.state->pool, date, bundle_id, limit)));
}

lib::Reply project_get_top(const lib::Args& args, lib::CommandContext& ctx) {
  const auto date = args.optional<std::string>("date");
  return project_summaries_reply(ctx, date.value_or(support::clock().today()), args);
}

lib::Reply project_get_for_date(const lib::Args& args, lib::CommandContext& ctx) {
  return project_summaries_reply(ctx, args.required<std::string>("date"), args);
}

lib::Reply project_get_today(const lib::Args& args, lib::CommandContext& ctx) {
  return project_summaries_reply(ctx, support::clock().today(), args);
}

lib::Reply project_get_current(const lib::Args&, lib::CommandContext& ctx) {
  const auto app = ctx.state->sessions->current_app();
  if (!app || !tracking::is_ide_app(app->bundle_id)) return lib::Reply::ok(nullptr);
  return lib::Reply::ok(support::to_json(
      CurrentProject{project_name_from_title(app->bundle_id, app->name, app->window_title), app->bundle_id, app->name}));
}

}  // namespace

const std::string& project_summaries_sql(bool by_bundle) {
  static const auto build = [](bool bundle) {
    return std::string(
               "SELECT p.sub_app AS project_name, p.app_name AS ide_name, p.bundle_id, "
               "SUM(p.duration_ms) AS total_duration_ms, COUNT(*) AS session_count, lc.sub_app_context, "
               "ac.category, ac.productivity_type "
               "FROM app_sessions p "
               "LEFT JOIN app_categories ac ON p.bundle_id = ac.bundle_id AND p.sub_app = ac.sub_app "
               "LEFT JOIN (SELECT DISTINCT bundle_id, sub_app, FIRST_VALUE(sub_app_context) OVER "
               "(PARTITION BY bundle_id, sub_app ORDER BY start_time DESC) AS sub_app_context "
               "FROM app_sessions WHERE date = ?1 AND session_type = 'project') lc "
               "ON p.bundle_id = lc.bundle_id AND p.sub_app = lc.sub_app "
               "WHERE p.date = ?1 ") +
           (bundle ? "AND p.bundle_id = ?2 " : "") +
           "AND p.session_type = 'project' AND p.sub_app IS NOT NULL "
           "GROUP BY p.sub_app, p.bundle_id ORDER BY total_duration_ms DESC LIMIT " +
           (bundle ? "?3" : "?2");
  };
  static const std::string with_bundle = build(true), without = build(false);
  return by_bundle ? with_bundle : without;
}

std::vector<ProjectSummary> query_project_summaries(database::Pool& pool, const std::string& date,
                                                    const std::optional<std::string>& bundle_id, int32_t limit) {
  auto conn = pool.get_connection();
  SQLite::Statement* stmt = nullptr;
  try {
    stmt = &conn->cached(project_summaries_sql(bundle_id.has_value()));
  } catch (const std::exception& e) {
    log::error(kTarget, "Failed to prepare project query: {}", e.what());
    return {};
  }
  std::vector<ProjectSummary> out;
  try {
    stmt->bind(1, date);
    if (bundle_id) stmt->bind(2, *bundle_id);
    stmt->bind(bundle_id ? 3 : 2, limit);
    const database::RecordRows<ProjectSummary> rows(*stmt, database::Odd::SkipRow, {"sub_app_context"});
    while (stmt->executeStep())
      if (auto p = map_project_row(rows, *stmt)) out.push_back(std::move(*p));
  } catch (const std::exception&) {
    // A failed step answers what was read.
  }
  return out;
}

std::string project_name_from_title(const std::string& bundle_id, const std::string& ide_name,
                                    const std::optional<std::string>& window_title) {
  if (!window_title) return ide_name;
  const std::string& title = *window_title;
  using tracking::extraction::trim_white_space;
  if (bundle_id == "com.apple.dt.Xcode") {
    const auto at = title.find(kSeparator);
    return at == std::string::npos ? title : trim_white_space(std::string_view(title).substr(0, at));
  }
  if (bundle_id == "com.microsoft.VSCode" || bundle_id == "com.todesktop.230313mzl4w4u92") {
    const auto at = title.rfind(kSeparator);
    return at == std::string::npos ? title : trim_white_space(std::string_view(title).substr(at + kSeparator.size()));
  }
  if (!title.empty() && title.front() == '[') {
    const auto close = title.find(']');
    if (close != std::string::npos) return trim_white_space(std::string_view(title).substr(1, close - 1));
  }
  return title;
}

void register_project_commands(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Task, {
      TAMRIX_COMMAND(project_get_sessions, std::vector<helpers::AppSession>, lib::required<std::string>("projectName"),
          lib::optional<std::string>("bundleId"), lib::optional<std::string>("date"), lib::optional<int32_t>("limit"))
          .on_page("projects.getSessions"),
      TAMRIX_COMMAND(project_get_for_date, std::vector<helpers::ProjectSummary>, lib::required<std::string>("date"),
          lib::optional<std::string>("bundleId"), lib::optional<int32_t>("limit")).on_page("projects.getForDate"),
      TAMRIX_COMMAND(project_get_today, std::vector<helpers::ProjectSummary>, lib::optional<std::string>("bundleId"),
          lib::optional<int32_t>("limit")).on_page("projects.getToday"),
      TAMRIX_COMMAND(project_get_current, std::optional<CurrentProject>).on_page("projects.getCurrent"),
  });
  table.add_all(lib::RunMode::Heavy, {
      TAMRIX_COMMAND(project_get_top, std::vector<helpers::ProjectSummary>, lib::optional<std::string>("date"),
          lib::optional<std::string>("bundleId"), lib::optional<int32_t>("limit")).on_page("projects.getTop"),
  });
}

}  // namespace tamrix::commands

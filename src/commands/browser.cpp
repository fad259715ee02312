#include "commands/browser.h"

#include "commands/helpers/session_context.h"
#include "commands/helpers/session_rows.h"
#include "commands/helpers/summary_records.h"
#include "commands/registry.h"
#include "database/record_rows.h"
#include "lib/app_state.h"
#include "support/record_text.h"
#include "support/clock.h"
#include "types/defaults/category.h"
#include "types/defaults/resolution.h"
#include "types/defaults/tables.h"

namespace tamrix::commands {
namespace {

namespace defaults = types::defaults;
using helpers::DomainSummary;
using helpers::SqlParam;

const std::string kTabsFrom = "SELECT " + std::string(helpers::SESSION_COLUMNS) + " FROM app_sessions WHERE ";

// Written as text straight from the records: for a day's tabs the JSON tree
// cost three times the rows it was made from.
lib::Reply tab_list(lib::CommandContext& ctx, const std::string& sql, const std::vector<SqlParam>& params) {
  return lib::Reply::ok_text(support::compact_json_text(helpers::query_session_list(*ctx.state->pool, sql, params)));
}

lib::Reply tabs_of_date(lib::CommandContext& ctx, const std::string& date, const lib::Args& args) {
  static const std::string by_bundle =
      kTabsFrom + "date = ?1 AND session_type = 'browser_tab' AND bundle_id = ?2 ORDER BY start_time DESC LIMIT ?3";
  static const std::string any = kTabsFrom + "date = ?1 AND session_type = 'browser_tab' ORDER BY start_time DESC LIMIT ?2";
  const auto bundle_id = args.optional<std::string>("bundleId");
  const int64_t limit = args.optional<int32_t>("limit").value_or(1000);
  if (bundle_id) return tab_list(ctx, by_bundle, {date, *bundle_id, limit});
  return tab_list(ctx, any, {date, limit});
}

lib::Reply browser_get_tabs_for_date(const lib::Args& args, lib::CommandContext& ctx) {
  return tabs_of_date(ctx, args.required<std::string>("date"), args);
}

// Also browser_get_recent_tabs, which answers the same.
lib::Reply browser_get_today_tabs(const lib::Args& args, lib::CommandContext& ctx) {
  return tabs_of_date(ctx, today_date_string(), args);
}

// One browser's tabs of the domain when a bundle id is given: the same
// domain in another browser is another application's time.
lib::Reply browser_get_tabs_for_domain(const lib::Args& args, lib::CommandContext& ctx) {
  const auto domain = args.required<std::string>("domain");
  const auto date = args.optional<std::string>("date");
  const auto bundle_id = args.optional<std::string>("bundleId");
  const int64_t limit = args.optional<int32_t>("limit").value_or(100);
  std::string sql = kTabsFrom + "sub_app = ?";
  std::vector<SqlParam> params{domain};
  if (date) sql += " AND date = ?", params.emplace_back(*date);
  if (bundle_id) sql += " AND bundle_id = ?", params.emplace_back(*bundle_id);
  sql += " AND session_type = 'browser_tab' ORDER BY start_time DESC LIMIT ?";
  params.emplace_back(limit);
  return tab_list(ctx, sql, params);
}

// The query keeps its LIKE meaning ("%" and "_" match as wildcards) but is
// only ever a bound value.
lib::Reply browser_search_tabs(const lib::Args& args, lib::CommandContext& ctx) {
  static const std::string sql = kTabsFrom +
                                 "session_type = 'browser_tab' AND (sub_app LIKE ?1 OR sub_app_context LIKE ?1) "
                                 "ORDER BY start_time DESC LIMIT ?2";
  const auto query = args.required<std::string>("query");
  const int64_t limit = args.optional<int32_t>("limit").value_or(100);
  return tab_list(ctx, sql, {"%" + query + "%", limit});
}

lib::Reply browser_get_summary(const lib::Args& args, lib::CommandContext& ctx) {
  const auto date = args.optional<std::string>("date").value_or(today_date_string());
  std::vector<BrowserSummary> out;
  auto conn = ctx.state->get_connection();
  try {
    auto& stmt = conn->cached(browser_summary_sql());
    stmt.bind(1, date);
    out = database::read_records<BrowserSummary>(stmt);
  } catch (const std::exception&) {
    // What was read is answered.
  }
  return lib::Reply::ok(support::to_json(out));
}

// The domain's own columns, then its latest context and its browser.
std::optional<DomainSummary> map_domain_row(const database::RecordRows<DomainSummary>& rows, SQLite::Statement& row) {
  try {
    DomainSummary d;
    rows.read(row, d);
    const auto bundle_id = database::read_text(row, row.getColumnIndex("bundle_id"));
    d.representative_url =
        helpers::SessionContext(helpers::text_or_absent(row, row.getColumnIndex("latest_context"))).text("url");
    if (!d.category) d.category = defaults::default_category_for(bundle_id, d.domain);
    if (!d.productivity_type) {
      if (auto listed = defaults::lookup_domain_default(d.domain))
        d.productivity_type = std::string(defaults::productivity_name(listed->first));
      else
        d.productivity_type = std::string(defaults::productivity_name(
            defaults::category_default_productivity(defaults::category_from_name(*d.category))));
    }
    return d;
  } catch (const database::RowError&) {
    return std::nullopt;
  }
}

lib::Reply browser_get_top_domains(const lib::Args& args, lib::CommandContext& ctx) {
  const auto date = args.optional<std::string>("date").value_or(today_date_string());
  const auto limit = args.optional<int32_t>("limit").value_or(20);
  std::vector<DomainSummary> out;
  auto conn = ctx.state->get_connection();
  try {
    auto& stmt = conn->cached(top_domains_sql());
    stmt.bind(1, date);
    stmt.bind(2, limit);
    const database::RecordRows<DomainSummary> rows(stmt, database::Odd::SkipRow, {"latest_context", "bundle_id"});
    while (stmt.executeStep())
      if (auto d = map_domain_row(rows, stmt)) out.push_back(std::move(*d));
  } catch (const std::exception&) {
    // What was read is answered.
  }
  return lib::Reply::ok(support::to_json(out));
}

lib::Reply browser_get_current_tab(const lib::Args&, lib::CommandContext& ctx) {
  const auto tab = ctx.state->sessions->current_tab();
  if (!tab) return lib::Reply::ok(nullptr);
  return lib::Reply::ok(support::to_json(CurrentTab{tab->browser, tab->title, tab->url, tab->domain}));
}

}  // namespace

std::string today_date_string() { return support::clock().today(); }

const std::string& browser_summary_sql() {
  static const std::string sql =
      "SELECT app_name AS browser, bundle_id, SUM(duration_ms) AS total_duration_ms, COUNT(*) AS tab_count, "
      "COUNT(DISTINCT sub_app) AS unique_domains FROM app_sessions "
      "WHERE date = ?1 AND session_type = 'browser_tab' GROUP BY app_name, bundle_id "
      "ORDER BY total_duration_ms DESC";
  return sql;
}

const std::string& top_domains_sql() {
  static const std::string sql =
      "SELECT s.sub_app AS domain, SUM(s.duration_ms) AS total_duration_ms, COUNT(*) AS visit_count, ac.category, "
      "ac.productivity_type, lc.sub_app_context AS latest_context, s.bundle_id "
      "FROM app_sessions s "
      "LEFT JOIN app_categories ac ON s.bundle_id = ac.bundle_id AND s.sub_app = ac.sub_app "
      "LEFT JOIN (SELECT DISTINCT sub_app, FIRST_VALUE(sub_app_context) OVER "
      "(PARTITION BY sub_app ORDER BY start_time DESC) AS sub_app_context "
      "FROM app_sessions WHERE date = ?1 AND session_type = 'browser_tab') lc ON s.sub_app = lc.sub_app "
      "WHERE s.date = ?1 AND s.session_type = 'browser_tab' AND s.sub_app IS NOT NULL AND s.sub_app != '' "
      "GROUP BY s.sub_app ORDER BY total_duration_ms DESC LIMIT ?2";
  return sql;
}

void register_browser_commands(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Heavy, {
      TAMRIX_COMMAND(browser_get_summary, std::vector<BrowserSummary>, lib::optional<std::string>("date"))
          .on_page("browser.getSummary"),
      TAMRIX_COMMAND(browser_get_top_domains, std::vector<helpers::DomainSummary>, lib::optional<std::string>("date"),
          lib::optional<int32_t>("limit")).on_page("browser.getTopDomains"),
      TAMRIX_COMMAND(browser_search_tabs, std::vector<helpers::AppSession>, lib::required<std::string>("query"),
          lib::optional<int32_t>("limit")).on_page("browser.searchTabs"),
  });
  table.add_all(lib::RunMode::Task, {
      TAMRIX_COMMAND(browser_get_tabs_for_domain, std::vector<helpers::AppSession>,
          lib::required<std::string>("domain"),
          lib::optional<std::string>("date"), lib::optional<int32_t>("limit"), lib::optional<std::string>("bundleId"))
          .on_page("browser.getTabsForDomain"),
      TAMRIX_COMMAND(browser_get_tabs_for_date, std::vector<helpers::AppSession>, lib::required<std::string>("date"),
          lib::optional<std::string>("bundleId"), lib::optional<int32_t>("limit")).on_page("browser.getTabsForDate"),
      TAMRIX_COMMAND(browser_get_today_tabs, std::vector<helpers::AppSession>, lib::optional<std::string>("bundleId"),
          lib::optional<int32_t>("limit")).on_page("browser.getTodayTabs"),
      TAMRIX_COMMAND(browser_get_current_tab, std::optional<CurrentTab>).on_page("browser.getCurrentTab"),
      // The same answer under the name the page's recent-tabs list uses.
      lib::CommandTable::Entry{"browser_get_recent_tabs", browser_get_today_tabs,
          &lib::page_type<std::vector<helpers::AppSession>>,
          {lib::optional<std::string>("bundleId"), lib::optional<int32_t>("limit")}}
          .on_page("browser.getRecentTabs"),
  });
}

}  // namespace tamrix::commands

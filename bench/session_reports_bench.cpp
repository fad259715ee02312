// The session reports on the heavy year: timeline, context switches,
// productivity score, browser and project reports, each through its handler
// (reply text included) beside the bare SQL that gives the same answer on the
// same file.
//   bench_session_reports_bench [--scale N] [--runs N] [--plans] [--only TEXT]
// --plans also prints each statement's query plan; --only times just the
// lines whose name holds TEXT (one line under a profiler).
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "commands/browser.h"
#include "commands/helpers/session_rows.h"
#include "commands/projects.h"
#include "commands/tracker/productivity_inputs.h"
#include "commands/tracker/switch_metrics.h"
#include "commands/tracker/timeline.h"
#include "compare.h"
#include "heavy_year.h"
#include "lib/app_state.h"
#include "lib/dispatcher.h"
#include "support/dates.h"
#include "types/defaults/category.h"

namespace {

using namespace tamrix;
using Param = commands::helpers::SqlParam;

// Steps a statement to its end reading every column, as a bare client would.
void run_bare(database::Connection& conn, const std::string& sql, const std::vector<Param>& params) {
  auto& stmt = conn.cached(sql);
  for (size_t i = 0; i < params.size(); ++i)
    std::visit([&](const auto& v) { stmt.bind(static_cast<int>(i + 1), v); }, params[i]);
  const int columns = stmt.getColumnCount();
  while (stmt.executeStep()) {
    for (int c = 0; c < columns; ++c) {
      auto column = stmt.getColumn(c);
      if (column.getType() == SQLITE_TEXT) column.getText();
      else column.getInt64();
    }
  }
  stmt.reset();
}

void print_plan(database::Connection& conn, const std::string& label, const std::string& sql,
                const std::vector<Param>& params) {
  auto stmt = conn.prepare("EXPLAIN QUERY PLAN " + sql);
  for (size_t i = 0; i < params.size(); ++i)
    std::visit([&](const auto& v) { stmt.bind(static_cast<int>(i + 1), v); }, params[i]);
  std::printf("plan of %s:\n", label.c_str());
  while (stmt.executeStep()) std::printf("  %s\n", stmt.getColumn(3).getText());
}

}  // namespace

int main(int argc, char** argv) {
  bench::HeavyYearOptions options;
  int runs = 15;
  bool plans = false;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) options.scale = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--plans") == 0) plans = true;
    else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) only = argv[++i];
  }
  // Opening the state brings the schema up to date, which may write: a copy.
  std::string pattern = (std::filesystem::temp_directory_path() / "tamrix-reports-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  const std::filesystem::path folder = pattern;
  bench::heavy_year_copy(options, folder);
  auto state = AppState::create(folder);

  // The year's last day, the day before it and the 30 days up to it.
  const std::string day = options.last_date;
  const auto first = *support::parse_date(day);
  const std::string before = support::format_date(support::add_days(first, -1));
  std::vector<std::string> month;
  for (int i = 29; i >= 0; --i) month.push_back(support::format_date(support::add_days(first, -i)));

  auto command = [&](const std::string& name, Json args) {
    return [&state, name, args] {
      auto reply = bench::call_command(*state, name, args);
      if (!reply.is_ok()) std::fprintf(stderr, "%s failed: %s\n", name.c_str(), reply.error().c_str());
      // The text the page is sent, as the bridge takes it.
      reply.take_text();
    };
  };
  // Each bare run takes its own pooled connection, as the command does.
  auto bare = [&](std::vector<std::pair<std::string, std::vector<Param>>> statements) {
    return [&state, statements] {
      auto conn = state->get_connection();
      for (const auto& [sql, params] : statements) run_bare(*conn, sql, params);
    };
  };

  namespace t = commands::tracker;
  const int64_t deep = t::DEEP_WORK_MIN_MS, min_switch = t::MIN_SWITCH_SESSION_MS;
  // The input items read the applications whose guessed category the score
  // takes (at least those the command reads).
  Json scoring_list = Json::array();
  {
    auto conn = state->get_connection();
    auto stmt = conn->prepare("SELECT DISTINCT bundle_id FROM app_sessions");
    const auto& kept = t::scoring_config().input_categories;
    while (stmt.executeStep()) {
      const std::string bundle = stmt.getColumn(0).getString();
      const auto category = types::defaults::category_name(types::defaults::guess_category(bundle));
      if (std::find(kept.begin(), kept.end(), category) == kept.end()) continue;
      scoring_list.push_back(bundle);
    }
  }
  const std::string scoring = scoring_list.dump();
  auto score_statements = [&](const std::string& from, const std::string& to) {
    return std::vector<std::pair<std::string, std::vector<Param>>>{
        {t::overrides_sql(), {}},
        {t::class_totals_sql(), {from, to}},
        {t::switch_sessions_sql(), {from, to, min_switch}},
        {t::deep_work_sql(), {from, to, deep}},
        {t::input_items_sql(), {from, to, scoring}},
    };
  };
  auto score_bare = score_statements(day, day);
  for (auto& s : score_statements(before, before)) score_bare.push_back(std::move(s));
  const std::string month_before_end = support::format_date(support::add_days(first, -30));
  const std::string month_before_start = support::format_date(support::add_days(first, -59));
  auto month_score_bare = score_statements(month.front(), day);
  for (auto& s : score_statements(month_before_start, month_before_end)) month_score_bare.push_back(std::move(s));

  std::vector<std::pair<std::string, std::vector<Param>>> month_summaries, month_top;
  for (const auto& d : month) {
    month_summaries.push_back({commands::browser_summary_sql(), {d}});
    month_top.push_back({commands::top_domains_sql(), {d, int64_t{20}}});
  }
  const std::string tabs_of_date = "SELECT " + std::string(commands::helpers::SESSION_COLUMNS) +
                                   " FROM app_sessions WHERE date = ?1 AND session_type = 'browser_tab' "
                                   "ORDER BY start_time DESC LIMIT ?2";
  const std::string project_sessions = "SELECT " + std::string(commands::helpers::SESSION_COLUMNS) +
                                       " FROM app_sessions WHERE sub_app = ?1 AND session_type = 'project' "
                                       "ORDER BY start_time DESC LIMIT ?2";
  const std::string idle_of_sessions =
      "SELECT id, session_id, start_time, end_time, duration_ms FROM session_idle_periods WHERE session_id IN "
      "(SELECT id FROM app_sessions WHERE date = ?1 AND session_type = 'browser_tab') ORDER BY session_id, start_time";

  const Json range = {{"startDate", day}, {"endDate", day}};
  struct Case {
    std::string name;
    std::function<void()> command, bare;
    double target_ms = 0;
    double max_ratio = 2;
  };
  const std::vector<Case> cases = {
      {"timeline, a day", command("tracker_get_timeline", range), bare({{t::timeline_sql(), {day, day}}}), 20},
      {"context switches, a day", command("tracker_get_context_switch_stats", range),
       bare({{t::switch_sessions_sql(), {day, day, min_switch}}})},
      {"score, a day and the day before", command("tracker_get_productivity_score", range), bare(score_bare), 30},
      {"score, 30 days and the 30 before",
       command("tracker_get_productivity_score", {{"startDate", month.front()}, {"endDate", day}}),
       bare(month_score_bare), 0, 3},
      {"browser summary, 30 days",
       [&] {
         for (const auto& d : month) command("browser_get_summary", {{"date", d}})();
       },
       bare(month_summaries), 100},
      {"browser top domains, 30 days",
       [&] {
         for (const auto& d : month) command("browser_get_top_domains", {{"date", d}})();
       },
       bare(month_top)},
      {"browser tabs of a day", command("browser_get_tabs_for_date", {{"date", day}}),
       bare({{tabs_of_date, {day, int64_t{1000}}}, {idle_of_sessions, {day}}})},
      {"projects of a day", command("project_get_top", {{"date", day}}),
       bare({{commands::project_summaries_sql(false), {day, int64_t{20}}}})},
      {"a project's sessions, every date", command("project_get_sessions", {{"projectName", "tamrix"}}),
       bare({{project_sessions, {std::string("tamrix"), int64_t{100}}}})},
  };

  if (plans) {
    auto conn = state->get_connection();
    print_plan(*conn, "timeline", t::timeline_sql(), {day, day});
    print_plan(*conn, "switch sessions", t::switch_sessions_sql(), {day, day, min_switch});
    print_plan(*conn, "class totals", t::class_totals_sql(), {day, day});
    print_plan(*conn, "deep work", t::deep_work_sql(), {day, day, deep});
    print_plan(*conn, "input items", t::input_items_sql(), {day, day, scoring});
    print_plan(*conn, "browser summary", commands::browser_summary_sql(), {day});
    print_plan(*conn, "top domains", commands::top_domains_sql(), {day, int64_t{20}});
    print_plan(*conn, "project summaries", commands::project_summaries_sql(false), {day, int64_t{20}});
  }

  std::printf("heavy year at scale %d, day %s\n", options.scale, day.c_str());
  std::vector<bench::Comparison> rows;
  for (const auto& c : cases)
    if (c.name.find(only) != std::string::npos)
      rows.push_back({c.name, bench::time_runs(runs, c.command), bench::time_runs(runs, c.bare), c.target_ms, c.max_ratio});
  const bool met = bench::print_comparisons(rows);
  state.reset();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return met ? 0 : 1;
}

// The session reports on a heavy year: each command through its handler
// (reply text included) and, beside it, the bare SQL that computes the same
// answer on the same file, with min/median/max and the ratio of the medians.
//   bench_session_reports <application-data folder holding activity.db> [--plans]
// --plans also prints each statement's query plan.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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
#include "lib/app_state.h"
#include "lib/dispatcher.h"
#include "support/dates.h"

namespace {

using namespace tamrix;
using Param = commands::helpers::SqlParam;

struct Spread {
  double min = 0, median = 0, max = 0;  // ms
};

Spread time_runs(int runs, const std::function<void()>& body) {
  body();  // warm the page cache and the statement caches
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    body();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  return {ms.front(), ms[ms.size() / 2], ms.back()};
}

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

struct Case {
  std::string name;
  std::function<void()> command;
  std::function<void()> bare;
  double target_ms = 0;  // 0: no absolute target
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_session_reports <application-data folder> [--plans]\n");
    return 2;
  }
  const bool plans = argc > 2 && std::string(argv[2]) == "--plans";
  auto state = AppState::create(argv[1]);

  // The last whole day of the history, its day before and the 30 days up to it.
  std::string day;
  {
    auto conn = state->get_connection();
    auto stmt = conn->prepare("SELECT MAX(date) FROM app_sessions");
    if (!stmt.executeStep() || stmt.getColumn(0).isNull()) {
      std::fprintf(stderr, "no sessions in %s\n", argv[1]);
      return 1;
    }
    day = support::format_date(support::add_days(*support::parse_date(stmt.getColumn(0).getString()), -1));
  }
  const auto first = *support::parse_date(day);
  const std::string before = support::format_date(support::add_days(first, -1));
  std::vector<std::string> month;
  for (int i = 29; i >= 0; --i) month.push_back(support::format_date(support::add_days(first, -i)));

  lib::CommandContext ctx;
  ctx.state = state.get();
  auto command = [&](const std::string& name, Json args) {
    return [&ctx, name, args] {
      const auto* cmd = lib::command_table().find(name);
      const auto reply = lib::invoke_handler(*cmd, lib::Args(name, args), ctx);
      if (!reply.is_ok()) std::fprintf(stderr, "%s failed: %s\n", name.c_str(), reply.error().c_str());
      support::to_json_text(reply.value());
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
  auto score_statements = [&](const std::string& from, const std::string& to) {
    return std::vector<std::pair<std::string, std::vector<Param>>>{
        {t::overrides_sql(), {}},
        {t::class_totals_sql(), {from, to}},
        {t::switch_sessions_sql(), {from, to, min_switch}},
        {t::deep_work_sql(), {from, to, deep}},
        {t::input_items_sql(), {from, to}},
    };
  };
  auto score_bare = score_statements(day, day);
  for (auto& s : score_statements(before, before)) score_bare.push_back(std::move(s));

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
  std::vector<Case> cases = {
      {"tracker_get_timeline (a day)", command("tracker_get_timeline", range),
       bare({{t::timeline_sql(), {day, day}}}), 20},
      {"tracker_get_context_switch_stats (a day)", command("tracker_get_context_switch_stats", range),
       bare({{t::switch_sessions_sql(), {day, day, min_switch}}})},
      {"tracker_get_productivity_score (a day and the day before)", command("tracker_get_productivity_score", range),
       bare(score_bare), 30},
      {"browser_get_summary (30 days, one call a day)",
       [&] {
         for (const auto& d : month) command("browser_get_summary", {{"date", d}})();
       },
       bare(month_summaries), 100},
      {"browser_get_top_domains (30 days, one call a day)",
       [&] {
         for (const auto& d : month) command("browser_get_top_domains", {{"date", d}})();
       },
       bare(month_top), 100},
      {"browser_get_tabs_for_date (a day)", command("browser_get_tabs_for_date", {{"date", day}}),
       bare({{tabs_of_date, {day, int64_t{1000}}}, {idle_of_sessions, {day}}})},
      {"project_get_top (a day)", command("project_get_top", {{"date", day}}),
       bare({{commands::project_summaries_sql(false), {day, int64_t{20}}}})},
      {"project_get_sessions (a project, every date)", command("project_get_sessions", {{"projectName", "tamrix"}}),
       bare({{project_sessions, {std::string("tamrix"), int64_t{100}}}})},
  };

  if (plans) {
    auto conn = state->get_connection();
    print_plan(*conn, "timeline", t::timeline_sql(), {day, day});
    print_plan(*conn, "switch sessions", t::switch_sessions_sql(), {day, day, min_switch});
    print_plan(*conn, "class totals", t::class_totals_sql(), {day, day});
    print_plan(*conn, "deep work", t::deep_work_sql(), {day, day, deep});
    print_plan(*conn, "input items", t::input_items_sql(), {day, day});
    print_plan(*conn, "browser summary", commands::browser_summary_sql(), {day});
    print_plan(*conn, "top domains", commands::top_domains_sql(), {day, int64_t{20}});
    print_plan(*conn, "project summaries", commands::project_summaries_sql(false), {day, int64_t{20}});
  }

  std::printf("day %s on %s\n", day.c_str(), argv[1]);
  std::printf("%-58s %27s %27s %6s\n", "", "command min/median/max ms", "bare SQL min/median/max ms", "ratio");
  for (const auto& c : cases) {
    const Spread cmd = time_runs(15, c.command);
    const Spread sql = time_runs(15, c.bare);
    std::printf("%-58s %8.2f %8.2f %8.2f  %8.2f %8.2f %8.2f %6.2f%s\n", c.name.c_str(), cmd.min, cmd.median, cmd.max,
                sql.min, sql.median, sql.max, cmd.median / sql.median,
                c.target_ms > 0 && cmd.median >= c.target_ms ? "  (over target)" : "");
  }
  return 0;
}

// The summary and list reports on the heavy year: each command through its
// handler beside the bare SQL statements that compute the same answer, on
// the same file in the same run.
//   bench_summaries_bench [--scale N] [--runs N] [--plans] [--dump FILE] [--only TEXT]
// --plans prints EXPLAIN QUERY PLAN of the summary statements; --dump writes
// the summaries' answers over the heavy year to FILE (every day, every week,
// the last 30 days, the whole year, the history), so two builds can be compared;
// --only times just the lines whose name holds TEXT (one line under a profiler).
#include <fmt/format.h>

#include <SQLiteCpp/Statement.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

#include "commands/helpers/session_rows.h"
#include "commands/tracker/report_commands.h"
#include "commands/tracker/range_merge.h"
#include "commands/tracker/summary_builder.h"
#include "compare.h"
#include "database/connection.h"
#include "database/schema.h"
#include "heavy_year.h"
#include "lib/app_state.h"
#include "support/clock.h"
#include "support/dates.h"
#include "support/record_text.h"

namespace {

using namespace tamrix;

// Steps a statement to its end reading every column, as any reader must.
int64_t drain(SQLite::Statement& stmt) {
  int64_t sum = 0;
  while (stmt.executeStep()) {
    for (int c = 0; c < stmt.getColumnCount(); ++c) {
      const auto col = stmt.getColumn(c);
      if (col.isInteger()) sum += col.getInt64();
      else if (col.isText()) sum += col.getBytes();
    }
  }
  return sum;
}

// The builder's five statements, bare: prepared, bound, stepped and read.
void bare_summaries(database::Connection& conn, const std::string& start, const std::string& end) {
  const auto& s = commands::tracker::summary_statements();
  std::unordered_set<std::string> bundles;
  {
    auto stmt = conn.prepare(s.sessions);
    stmt.bind(1, start);
    stmt.bind(2, end);
    while (stmt.executeStep()) {
      for (int c = 0; c < stmt.getColumnCount(); ++c) (void)stmt.getColumn(c).getText();
      bundles.insert(stmt.getColumn(1).getString());
    }
  }
  for (const std::string* sql : {&s.counts, &s.domains, &s.projects}) {
    auto& stmt = conn.cached(*sql);
    stmt.bind(1, start);
    stmt.bind(2, end);
    drain(stmt);
    stmt.tryReset();
  }
  if (bundles.empty()) return;
  auto stmt = conn.prepare(commands::tracker::override_statement(bundles.size()));
  int i = 1;
  for (const auto& b : bundles) stmt.bind(i++, b);
  drain(stmt);
}

void bare_statement(database::Connection& conn, const std::string& sql,
                    const std::function<void(SQLite::Statement&)>& bind = {}) {
  auto& stmt = conn.cached(sql);
  if (bind) bind(stmt);
  drain(stmt);
  stmt.tryReset();
}

std::string events_sql(const std::string& where) {
  return fmt::format("SELECT {}, {} FROM activity_events WHERE {} ORDER BY timestamp DESC LIMIT ?9",
                     commands::helpers::EVENT_COLUMNS, commands::helpers::EVENT_COUNT_SQL, where);
}

void print_plan(database::Connection& conn, const std::string& name, const std::string& sql) {
  fmt::print("\n{}:\n", name);
  auto stmt = conn.prepare("EXPLAIN QUERY PLAN " + sql);
  for (int i = 1; i <= stmt.getBindParameterCount(); ++i) stmt.bind(i, "2025-06-01");
  while (stmt.executeStep()) fmt::print("  {:>3} {:>3}  {}\n", stmt.getColumn(0).getInt(), stmt.getColumn(1).getInt(),
                                        stmt.getColumn(3).getString());
}

}  // namespace

int main(int argc, char** argv) {
  bench::HeavyYearOptions options;
  int runs = 20;
  bool plans = false;
  std::string dump, only;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) options.scale = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--plans") == 0) plans = true;
    else if (std::strcmp(argv[i], "--dump") == 0 && i + 1 < argc) dump = argv[++i];
    else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) only = argv[++i];
  }
  const std::filesystem::path file = bench::heavy_year_db(options);
  auto state = AppState::create(file.parent_path());
  database::Connection bare(file.string());

  const std::string last = options.last_date;
  const auto last_day = *support::parse_date(last);
  const std::string month_start = support::format_date(support::add_days(last_day, -29));
  const std::string fortnight_start = support::format_date(support::add_days(last_day, -13));
  support::set_clock(std::make_shared<support::ManualClock>(support::local_midnight_ms(last_day) + 18 * 3'600'000));

  if (!dump.empty()) {
    std::ofstream out(dump);
    const auto answer = [&](const std::string& command, const Json& args) {
      out << command << ' ' << args.dump() << '\n' << bench::call_command(*state, command, args).value().dump() << '\n';
    };
    const std::string first = bench::heavy_year_first_date(options);
    for (auto day = *support::parse_date(first); day <= last_day; day = support::add_days(day, 1)) {
      const std::string date = support::format_date(day);
      answer("tracker_get_daily_summary", {{"date", date}});
      answer("tracker_get_range_summary",
             {{"startDate", date}, {"endDate", support::format_date(support::add_days(day, 6))}});
    }
    answer("tracker_get_range_summary", {{"startDate", month_start}, {"endDate", last}});
    answer("tracker_get_range_summary", {{"startDate", first}, {"endDate", last}});
    answer("tracker_get_history", {{"days", 14}});
    return 0;
  }

  if (plans) {
    const auto& s = commands::tracker::summary_statements();
    print_plan(bare, "sessions", s.sessions);
    print_plan(bare, "counts", s.counts);
    print_plan(bare, "domains", s.domains);
    print_plan(bare, "projects", s.projects);
    fmt::print("\n30-day range, medians per statement:");
    const auto bind_month = [&](SQLite::Statement& stmt) {
      stmt.bind(1, month_start);
      stmt.bind(2, last);
    };
    // The same counts summed over the events, as before the per-day table.
    const std::string event_counts =
        "SELECT date, bundle_id, type, SUM(" + std::string(database::EVENT_COUNT_EXPRESSION) +
        ") as cnt FROM activity_events WHERE date BETWEEN ?1 AND ?2 AND +type IN ('keystroke', 'mouse_click', "
        "'mouse_scroll') GROUP BY date, bundle_id, type";
    for (const auto& [name, sql] : {std::pair{"sessions", &s.sessions}, {"counts", &s.counts},
                                    {"counts over the events", &event_counts}, {"domains", &s.domains},
                                    {"projects", &s.projects}})
      fmt::print(" {} {:.2f} ms", name, bench::time_runs(runs, [&] { bare_statement(bare, *sql, bind_month); }).median_ms);
    fmt::print("\n\n");
  }

  std::vector<bench::Comparison> rows;
  // The summaries and statistics have targets; the lists are shown beside them.
  const auto compare = [&](std::string name, std::string command, Json args, double target,
                           const std::function<void()>& bare_run, double max_ratio = 2) {
    if (name.find(only) == std::string::npos) return;
    const auto reply = bench::call_command(*state, command, args);
    if (!reply.is_ok()) {
      fmt::print(stderr, "{} failed: {}\n", command, reply.error());
      std::exit(1);
    }
    bench::Comparison c;
    c.name = std::move(name);
    c.target_ms = target;
    c.max_ratio = max_ratio;
    c.command = bench::time_runs(runs, [&] { bench::call_command(*state, command, args); });
    c.bare = bench::time_runs(runs, bare_run);
    rows.push_back(std::move(c));
  };

  fmt::print("heavy year scale {}: {} (last day {}), {} runs each\n\n", options.scale, file.string(), last, runs);
  compare("tracker_get_daily_summary", "tracker_get_daily_summary", {{"date", last}}, 20,
          [&] { bare_summaries(bare, last, last); }, 1.5);
  compare("tracker_get_today_summary", "tracker_get_today_summary", Json::object(), 20,
          [&] { bare_summaries(bare, last, last); }, 1.5);
  compare("tracker_get_history (14 days)", "tracker_get_history", {{"days", 14}}, 0,
          [&] { bare_summaries(bare, fortnight_start, last); });
  compare("tracker_get_range_summary (30 d)", "tracker_get_range_summary",
          {{"startDate", month_start}, {"endDate", last}}, 60, [&] { bare_summaries(bare, month_start, last); });
  compare("tracker_get_stats", "tracker_get_stats", Json::object(), 50, [&] {
    for (const char* sql : {"SELECT COUNT(DISTINCT bundle_id) FROM app_sessions", "SELECT COUNT(*) FROM activity_events",
                            "SELECT COUNT(*) FROM app_sessions", "SELECT MIN(date) FROM app_sessions"})
      bare_statement(bare, sql);
  });

  const std::string own = commands::tracker::own_data_exclusion("bundle_id");
  compare("tracker_get_recent_events (100)", "tracker_get_recent_events", Json::object(), 0, [&] {
    bare_statement(bare, events_sql(own), [](SQLite::Statement& s) { s.bind(9, 100); });
  }, 0);
  compare("tracker_get_events_for_date", "tracker_get_events_for_date", {{"date", last}}, 0, [&] {
    bare_statement(bare, events_sql("date = ?1 AND " + own), [&](SQLite::Statement& s) {
      s.bind(1, last);
      s.bind(9, 1000);
    });
  }, 0);
  compare("tracker_get_all_apps", "tracker_get_all_apps", Json::object(), 0, [&] {
    bare_statement(bare,
                   "SELECT DISTINCT bundle_id, app_name FROM app_sessions WHERE bundle_id IS NOT NULL AND "
                   "bundle_id != '' ORDER BY app_name COLLATE NOCASE ASC");
  }, 0);
  compare("tracker_get_sub_apps (browser)", "tracker_get_sub_apps", {{"bundleId", "com.google.Chrome"}}, 0, [&] {
    bare_statement(bare,
                   "SELECT sub_app, SUM(duration_ms) as total_duration_ms, COUNT(*) as session_count FROM "
                   "app_sessions WHERE bundle_id = ?1 AND sub_app IS NOT NULL AND sub_app != '' AND session_type "
                   "IN ('browser_tab', 'project') GROUP BY sub_app ORDER BY total_duration_ms DESC",
                   [](SQLite::Statement& s) { s.bind(1, "com.google.Chrome"); });
  }, 0);
  compare("tracker_get_all_sub_app_names", "tracker_get_all_sub_app_names", Json::object(), 0, [&] {
    bare_statement(bare,
                   "SELECT sub_app, CASE WHEN session_type = 'browser_tab' THEN 'domain' ELSE 'project' END as "
                   "sub_type, SUM(duration_ms) as total_duration FROM app_sessions WHERE sub_app IS NOT NULL AND "
                   "sub_app != '' AND session_type IN ('browser_tab', 'project') GROUP BY sub_app, session_type "
                   "ORDER BY total_duration DESC");
  }, 0);

  // Where a 30-day range's time goes: the records, the merge (of a copy), the text.
  if (only.empty()) {
    std::vector<commands::helpers::DailySummary> days;
    const auto build = bench::time_runs(runs, [&] { days = commands::tracker::get_daily_summaries(*state, month_start, last); });
    commands::helpers::DailySummary merged;
    const auto merge = bench::time_runs(
        runs, [&] { merged = commands::tracker::merge_daily_summaries(std::vector(days), month_start); });
    const auto json = bench::time_runs(runs, [&] { (void)support::compact_json_text(merged); });
    fmt::print("30-day range, medians: records {:.2f} ms, merge {:.2f} ms, text {:.2f} ms\n\n", build.median_ms,
               merge.median_ms, json.median_ms);
  }

  const bool met = bench::print_comparisons(rows);
  fmt::print("\n{}\n", met ? "every target met" : "some targets missed");
  return met ? 0 : 1;
}

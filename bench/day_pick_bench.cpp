// The core's answers to a day picked on the dashboard, on the heavy year:
// each command the page sends for the day through its handler, "now" being
// 18:00 of the year's last day, which is the day picked.
//   bench_day_pick_bench [--scale N] [--runs N] [--last DATE] [--plans] [--dump FILE]
// --plans prints EXPLAIN QUERY PLAN and the bare time of the score's
// statements; --last ends the year on DATE (the desktop benchmarks' year ends today);
// --dump writes the answers of these commands for every day of the year to
// FILE, so the files of two builds can be compared with cmp.
#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "commands/tracker/productivity_inputs.h"
#include "commands/tracker/switch_metrics.h"
#include "compare.h"
#include "database/connection.h"
#include "heavy_year.h"
#include "lib/app_state.h"
#include "support/clock.h"
#include "support/dates.h"

namespace {

using namespace tamrix;

struct Call {
  std::string command;
  Json args;
};

// What the page asks for a picked day, apart from the icons: the summary
// (a range of one day), its score, its switches and the goals on that day;
// today also each goal's current period.
std::vector<Call> pick_calls(const std::string& date) {
  const Json range{{"startDate", date}, {"endDate", date}};
  return {{"tracker_get_range_summary", range},
          {"tracker_get_productivity_score", range},
          {"tracker_get_context_switch_stats", range},
          {"goals_get_all_progress_for_dates", range},
          {"goals_get_all_progress", Json::object()}};
}

}  // namespace

int main(int argc, char** argv) {
  bench::HeavyYearOptions options;
  int runs = 20;
  std::string dump;
  bool plans = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) options.scale = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) runs = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--last") == 0 && i + 1 < argc) options.last_date = argv[++i];
    else if (std::strcmp(argv[i], "--plans") == 0) plans = true;
    else if (std::strcmp(argv[i], "--dump") == 0 && i + 1 < argc) dump = argv[++i];
  }
  const auto file = bench::heavy_year_db(options);
  auto state = AppState::create(std::filesystem::path(file).parent_path());
  const auto last_day = *support::parse_date(options.last_date);
  support::set_clock(std::make_shared<support::ManualClock>(support::local_midnight_ms(last_day) + 18 * 3'600'000));

  const auto answer = [&](const Call& call) {
    const auto reply = bench::call_command(*state, call.command, call.args);
    if (!reply.is_ok()) {
      fmt::print(stderr, "{} failed: {}\n", call.command, reply.error());
      std::exit(1);
    }
    return reply.value().dump();
  };

  if (!dump.empty()) {
    std::ofstream out(dump);
    for (auto day = *support::parse_date(bench::heavy_year_first_date(options)); day <= last_day;
         day = support::add_days(day, 1))
      for (const auto& call : pick_calls(support::format_date(day)))
        out << call.command << ' ' << call.args.dump() << '\n' << answer(call) << '\n';
    return 0;
  }

  if (plans) {
    database::Connection bare(file);
    using namespace commands::tracker;
    for (const auto& [name, sql] : {std::pair{"class totals", &class_totals_sql()}, {"switch sessions", &switch_sessions_sql()},
                                    {"deep work", &deep_work_sql()}, {"input items", &input_items_sql()},
                                    {"overrides", &overrides_sql()}}) {
      const auto bind = [&](SQLite::Statement& stmt) {
        for (int i = 1; i <= stmt.getBindParameterCount(); ++i)
          if (i <= 2) stmt.bind(i, options.last_date);
          // The input items' applications stay NULL: every one is read.
          else if (name != std::string("input items"))
            stmt.bind(i, i == 3 && name == std::string("deep work") ? DEEP_WORK_MIN_MS : MIN_SWITCH_SESSION_MS);
      };
      fmt::print("{}:\n", name);
      auto plan = bare.prepare("EXPLAIN QUERY PLAN " + *sql);
      bind(plan);
      while (plan.executeStep()) fmt::print("  {}\n", plan.getColumn(3).getString());
      const auto t = bench::time_runs(runs, [&] {
        auto& stmt = bare.cached(*sql);
        bind(stmt);
        while (stmt.executeStep()) {
        }
        stmt.tryReset();
      });
      fmt::print("  {:.2f} / {:.2f} / {:.2f} ms\n", t.min_ms, t.median_ms, t.max_ms);
    }
    fmt::print("\n");
  }

  fmt::print("heavy year scale {}: {} (day picked {}), {} runs each\n\n", options.scale, file, options.last_date, runs);
  // "first": the call's first answer after the state was opened, as the
  // first day picked after a start asks it.
  fmt::print("{:<36} {:>10} {:>28} {:>10}\n", "", "first ms", "min / median / max ms", "bytes");
  double sum = 0, first_sum = 0;
  for (const auto& call : pick_calls(options.last_date)) {
    const auto started = std::chrono::steady_clock::now();
    const size_t bytes = answer(call).size();
    const double first = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    first_sum += first;
    const auto t = bench::time_runs(runs, [&] { bench::call_command(*state, call.command, call.args); });
    sum += t.median_ms;
    fmt::print("{:<36} {:>10.2f} {:>8.2f} {:>8.2f} {:>8.2f} {:>10}\n", call.command, first, t.min_ms, t.median_ms,
               t.max_ms, bytes);
  }
  fmt::print("\nsum of the medians {:.2f} ms, of the first answers {:.2f} ms\n", sum, first_sum);
  return 0;
}

// The export on the heavy generated year, through the command's handler:
//   30 days as JSON and as the full Markdown report (target < 1 s each),
//   365 days as JSON (target < 10 s) with the run's resident-memory peak.
// Beside each, the bare SQL that reads the same rows (the date's sessions
// and their events, one day at a time) on the same file, and the ratio of
// the medians. Each run also checks that one progress event went out per
// day (and one closing event).
#include <fmt/format.h>

#if __has_include("support/heavy_year.h")
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "commands/export/build_export_data.h"
#include "lib/app_state.h"
#include "lib/dispatcher.h"
#include "support/dates.h"
#include "support/heavy_year.h"
#include "support/quiet_shell.h"

namespace {

using namespace tamrix;

struct Timing {
  double min = 0, median = 0, max = 0;
};

Timing measure(int runs, const std::function<void()>& run) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  return {ms.front(), ms[ms.size() / 2], ms.back()};
}

// Resident-memory high-water mark of the process, in MiB; reset_peak starts
// a new one (Linux: clear_refs 5).
double peak_mib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

std::string last_date(AppState& state) {
  auto conn = state.get_connection();
  auto& stmt = conn->cached("SELECT MAX(date) FROM app_sessions");
  stmt.executeStep();
  std::string date = stmt.getColumn(0).getText();
  stmt.reset();
  return date;
}

// The rows the export reads, stepped through without building anything.
void bare_sql(AppState& state, const std::vector<std::string>& dates) {
  int64_t sink = 0;
  for (const auto& date : dates) {
    auto conn = state.get_connection();
    auto& sessions = conn->cached(
        "SELECT id, app_name, bundle_id, session_type, start_time, end_time, duration_ms, date, sub_app, "
        "sub_app_context FROM app_sessions WHERE date = ?1 ORDER BY start_time ASC");
    sessions.bind(1, date);
    while (sessions.executeStep()) sink += sessions.getColumn(0).getInt64();
    auto& events = conn->cached(
        "SELECT e.session_id, e.type, e.timestamp, e.metadata, CASE WHEN metadata IS NOT NULL AND "
        "json_valid(metadata) AND json_extract(metadata, '$.count') IS NOT NULL THEN json_extract(metadata, "
        "'$.count') ELSE 1 END FROM activity_events e JOIN app_sessions s ON s.id = e.session_id WHERE s.date = ?1 "
        "ORDER BY e.session_id, e.timestamp ASC");
    events.bind(1, date);
    while (events.executeStep()) sink += events.getColumn(2).getInt64();
  }
  if (sink == 42) fmt::print("");
}

struct Bench {
  std::string name;
  int days;
  std::string format;
  int runs;
  double target_ms;
};

}  // namespace

int main() {
  const std::filesystem::path file = bench::heavy_year_db(bench::HeavyYearOptions{});
  // The program opens "activity.db" in its data folder; a file of another
  // name is reached through a link in a folder of its own.
  std::filesystem::path folder = file.parent_path();
  if (file.filename() != "activity.db") {
    folder = std::filesystem::temp_directory_path() / "tamrix-export-bench";
    std::filesystem::create_directories(folder);
    std::filesystem::remove(folder / "activity.db");
    std::filesystem::create_symlink(std::filesystem::absolute(file), folder / "activity.db");
  }
  auto state = AppState::create(folder);
  bench::QuietShell shell;
  const auto* command = lib::command_table().find("export_for_llm");
  const std::string end = last_date(*state);

  const Bench benches[] = {{"export_30_days_json", 30, "json", 7, 1000},
                           {"export_30_days_markdown", 30, "markdown", 7, 1000},
                           {"export_365_days_json", 365, "json", 3, 10000}};
  for (const auto& b : benches) {
    const std::string start = support::format_date(support::add_days(*support::parse_date(end), -(b.days - 1)));
    const auto dates = commands::export_data::generate_date_range(start, end);
    size_t bytes = 0;
    bool events_ok = true;
    reset_peak();
    const Timing handler = measure(b.runs, [&] {
      const size_t before = shell.emitted("export:progress");
      lib::CommandContext ctx{state.get(), &shell, "main", nullptr, nullptr};
      lib::Args args("export_for_llm", Json{{"startDate", start}, {"endDate", end}, {"format", b.format}});
      const auto reply = lib::invoke_handler(*command, args, ctx);
      if (!reply.is_ok()) {
        fmt::print("{}: {}\n", b.name, reply.error());
        std::exit(1);
      }
      bytes = reply.value().get_ref<const std::string&>().size();
      events_ok = events_ok && shell.emitted("export:progress") - before == dates.size() + 1;
    });
    const double peak = peak_mib();
    const Timing sql = measure(b.runs, [&] { bare_sql(*state, dates); });
    fmt::print(
        "{}: handler min {:.1f} ms, median {:.1f} ms, max {:.1f} ms (target < {:.0f} ms: {}); bare SQL median "
        "{:.1f} ms; ratio {:.1f}; {} bytes; peak RSS {:.0f} MiB; progress events one per day: {}\n",
        b.name, handler.min, handler.median, handler.max, b.target_ms, handler.max < b.target_ms ? "met" : "MISSED",
        sql.median, handler.median / sql.median, bytes, peak, events_ok ? "yes" : "NO");
  }
  return 0;
}

#else
int main() {
  fmt::print("export_bench: the heavy-year generator (bench/support/heavy_year.h) is not in this tree yet\n");
  return 0;
}
#endif

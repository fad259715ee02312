// The export on the heavy generated year, through the command's handler:
//   30 days as JSON and as the full Markdown report (target < 1 s each),
//   365 days as JSON (target < 10 s) with the run's resident-memory peak.
//   A year is too large for the page: it is the document the save to a
//   file writes, built as that save builds it.
// Beside each, the bare SQL that reads the same rows (the date's sessions
// and their events, one day at a time) on the same file, and the ratio of
// the medians. Each run also checks that one progress event went out per
// day (and one closing event).
//   bench_export_bench [--scale N] [--last DATE] [--check-bytes] [--only TEXT] [--runs N] [--dump FILE]
// --last ends the year on DATE (the desktop benchmarks' year ends today);
// --only times just the cases whose name holds TEXT; --runs sets each case's
// runs. --dump writes, instead of timing, the replies to twelve 30-day JSON
// exports over the year and its whole JSON and Markdown files, their export
// times cut out, for cmp between builds.
#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "commands/export/build_export_data.h"
#include "commands/export/commands.h"
#include "compare.h"
#include "heavy_year.h"
#include "lib/app_state.h"
#include "quiet_shell.h"
#include "support/dates.h"

namespace {

using namespace tamrix;

// Resident memory of the process and its high-water mark, in MiB;
// reset_peak starts a new mark (Linux: clear_refs 5).
double status_mib(std::string_view key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) / 1024.0;
  return 0;
}
double peak_mib() { return status_mib("VmHWM:"); }
double resident_mib() { return status_mib("VmRSS:"); }

// The reply text as the tree-built document gave it, for the byte check.
std::string tree_built_reply(const AppState& state, const std::string& start, const std::string& end) {
  auto built = commands::export_data::build_export_data(state, start, end, nullptr);
  const auto& data = std::get<commands::export_data::ExportData>(built);
  return support::to_json_text(support::to_pretty_json_text(support::to_json(data)));
}

// The text with its export time cut out (two builds differ only there): the
// JSON's exportedAt, the Markdown's Exported line.
std::string without_export_time(std::string text) {
  const auto cut = [&](std::string_view from, char to) {
    const auto at = text.find(from);
    const auto stop = text.find(to, at);
    if (at != std::string::npos && stop != std::string::npos) text.erase(at, stop - at);
  };
  cut("exportedAt", ',');
  cut("**Exported:**", '\n');
  return text;
}
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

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

// The export's text as the page gets it (Reply) or as a file does.
std::string export_text(AppState& state, shell::Shell* shell, const commands::export_data::ExportRequest& request,
                        commands::export_data::DocumentForm form) {
  auto made = commands::export_data::export_document(state, shell, request, form);
  if (auto* reply = std::get_if<lib::Reply>(&made)) {
    if (!reply->is_ok()) {
      fmt::print("{} to {} as {}: {}\n", request.start, request.end, request.format, reply->error());
      std::exit(1);
    }
    return reply->take_text();
  }
  return std::move(std::get<std::string>(made));
}

void dump(AppState& state, shell::Shell* shell, const std::string& last_date, const std::string& file) {
  using commands::export_data::DocumentForm;
  std::ofstream out(file, std::ios::binary);
  const auto last = *support::parse_date(last_date);
  const auto day = [&](int back) { return support::format_date(support::add_days(last, -back)); };
  for (int month = 0; month < 12; ++month)
    out << without_export_time(export_text(state, shell, {day(month * 30 + 29), day(month * 30), "json"}, DocumentForm::Reply))
        << '\n';
  for (const char* format : {"json", "markdown"})
    out << without_export_time(export_text(state, shell, {day(364), last_date, format}, DocumentForm::File)) << '\n';
  fmt::print("wrote {}\n", file);
}

struct Case {
  std::string name;
  int days;
  std::string format;
  int runs;
  double target_ms;
  double max_ratio;  // 0: shown only
  bool to_file = false;  // the saved document rather than the page's reply
};

}  // namespace

int main(int argc, char** argv) {
  bench::HeavyYearOptions options;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string_view(argv[i]) == "--scale") options.scale = std::atoi(argv[++i]);
    else if (std::string_view(argv[i]) == "--last") options.last_date = argv[++i];
  }
  const std::filesystem::path file = bench::heavy_year_db(options);
  auto state = AppState::create(file.parent_path());
  bench::QuietShell shell;
  const auto* command = lib::command_table().find("export_for_llm");

  bool check_bytes = false;
  std::string_view only;
  int runs = 0;
  for (int i = 1; i < argc; ++i) {
    check_bytes = check_bytes || std::string_view(argv[i]) == "--check-bytes";
    if (std::string_view(argv[i]) == "--only" && i + 1 < argc) only = argv[++i];
    if (std::string_view(argv[i]) == "--runs" && i + 1 < argc) runs = std::atoi(argv[++i]);
    if (std::string_view(argv[i]) == "--dump" && i + 1 < argc) {
      dump(*state, &shell, options.last_date, argv[++i]);
      return 0;
    }
  }
  const Case cases[] = {{"export_for_llm 30 days json", 30, "json", 5, 1000, 3},
                        {"export_for_llm 30 days markdown", 30, "markdown", 5, 1000, 3},
                        {"export 365 days json to a file", 365, "json", 3, 10000, 4, true}};
  std::vector<bench::Comparison> rows;
  for (const auto& c : cases) {
    if (c.name.find(only) == std::string::npos) continue;
    const auto last = *support::parse_date(options.last_date);
    const std::string start = support::format_date(support::add_days(last, -(c.days - 1)));
    const auto dates = commands::export_data::generate_date_range(start, options.last_date);
    size_t bytes = 0;
    std::string kept;
    bool one_event_per_day = true;
    const double before_mib = resident_mib();
    reset_peak();
    const int case_runs = runs > 0 ? runs : c.runs;
    const auto timed = bench::time_runs(case_runs, [&] {
      const size_t before = shell.emitted("export:progress");
      std::string text;
      if (c.to_file) {
        text = export_text(*state, &shell, {start, options.last_date, c.format},
                           commands::export_data::DocumentForm::File);
      } else {
        lib::CommandContext ctx{state.get(), &shell, "main", nullptr, nullptr};
        auto reply = lib::invoke_handler(
            *command,
            lib::Args("export_for_llm", Json{{"startDate", start}, {"endDate", options.last_date}, {"format", c.format}}),
            ctx);
        if (!reply.is_ok()) {
          fmt::print("{}: {}\n", c.name, reply.error());
          std::exit(1);
        }
        text = reply.take_text();
      }
      bytes = text.size();
      if (check_bytes && c.format == "json" && !c.to_file && kept.empty()) kept = std::move(text);
      // One before each day and the closing one.
      one_event_per_day = one_event_per_day && shell.emitted("export:progress") - before == dates.size() + 1;
    });
    const double peak = peak_mib();
    const auto bare = bench::time_runs(case_runs, [&] { bare_sql(*state, dates); });
    rows.push_back({c.name, timed, bare, c.target_ms, c.max_ratio});
    const double text_mib = static_cast<double>(bytes) / (1024 * 1024);
    fmt::print(
        "{}: {:.1f} MiB of reply text, resident peak {:.0f} MiB (+{:.0f} over the {:.0f} before, {:.2f}x the text), "
        "progress events one per day: {}\n",
        c.name, text_mib, peak, peak - before_mib, before_mib, (peak - before_mib) / text_mib,
        one_event_per_day ? "yes" : "NO");
    if (!kept.empty()) {
      const bool same = without_export_time(kept) == without_export_time(tree_built_reply(*state, start, options.last_date));
      fmt::print("{}: bytes equal to the tree-built document: {}\n", c.name, same ? "yes" : "NO");
      if (!same) return 1;
    }
  }
  return bench::print_comparisons(rows) ? 0 : 1;
}

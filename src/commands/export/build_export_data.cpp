#include "commands/export/build_export_data.h"

#include <fmt/format.h>

#include <unordered_map>

#include "commands/export/helpers.h"
#include "commands/export/process_day.h"
#include "lib/app_state.h"
#include "shell/shell.h"
#include "support/clock.h"
#include "support/dates.h"

namespace tamrix::commands::export_data {

std::vector<std::string> generate_date_range(std::string_view start_date, std::string_view end_date) {
  const auto first = support::parse_date_lenient(start_date);
  const auto last = support::parse_date_lenient(end_date);
  if (!first || !last) return {};
  const int64_t span = support::days_between(*first, *last);
  std::vector<std::string> dates;
  if (span < 0) return dates;
  dates.reserve(static_cast<size_t>(span) + 1);
  for (int64_t i = 0; i <= span; ++i) dates.push_back(support::format_date(support::add_days(*first, i)));
  return dates;
}

ExportProgress export_progress(int32_t current_day, int32_t total_days, std::string current_date) {
  const float percentage = static_cast<float>(current_day) / static_cast<float>(total_days) * 100.0f;
  return {current_day, total_days, std::move(current_date), percentage};
}

void emit_export_progress(shell::Shell& emitter, const ExportProgress& progress) {
  emitter.emit("export:progress", support::to_json(progress));
}

std::variant<ExportData, std::string> build_export_data(const AppState& state, const std::string& start_date,
                                                        const std::string& end_date, shell::Shell* emitter,
                                                        const std::function<bool(const DayExport&)>& on_day) {
  const auto first = support::parse_date_lenient(start_date);
  const auto last = support::parse_date_lenient(end_date);
  if (first && last && support::days_between(*first, *last) >= kMaxExportDays)
    return fmt::format("Date range too long to export: at most {} days", kMaxExportDays);
  const auto dates = generate_date_range(start_date, end_date);
  if (dates.empty()) return std::string(kNoDatesInRange);

  ExportData data;
  auto& summary = data.summary;
  summary.total_days = static_cast<int32_t>(dates.size());
  std::unordered_map<std::string, int64_t> seconds_by_app;
  // Categories resolve once per export, not once per day.
  Classifications classified;
  if (!on_day) data.days.reserve(dates.size());

  for (size_t i = 0; i < dates.size(); ++i) {
    if (emitter)
      emit_export_progress(*emitter, export_progress(static_cast<int32_t>(i + 1), summary.total_days, dates[i]));
    DayExport day;
    {
      // One connection per date, given back at once: a long range never
      // keeps one of the pool's few connections.
      auto conn = state.get_connection();
      day = process_day(*conn, dates[i], classified);
    }
    summary.total_active_seconds += day.summary.active_time_seconds;
    summary.total_keystrokes += day.summary.keystrokes;
    summary.total_clicks += day.summary.clicks;
    summary.productivity.add(day.summary.productivity);
    for (const auto& app : day.summary.top_apps) seconds_by_app[app.name] += app.duration_seconds;
    if (!on_day) data.days.push_back(std::move(day));
    else if (!on_day(day)) break;
  }

  summary.top_apps = rank_top_apps(seconds_by_app);
  const int64_t now_ms = support::clock().now_ms();
  const int64_t seconds = now_ms >= 0 ? now_ms / 1000 : (now_ms - 999) / 1000;
  data.meta.exported_at = rfc3339_utc(seconds, static_cast<int32_t>((now_ms - seconds * 1000) * 1'000'000));
  data.meta.date_range = {start_date, end_date};
  return data;
}

}  // namespace tamrix::commands::export_data

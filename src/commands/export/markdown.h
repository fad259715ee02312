#pragma once
// The Markdown activity report of a built export: a header (range, time
// zone, export time, totals, top applications, range goals, limits and
// pomodoro totals) and one section per day (totals, goals, limits, pomodoro
// sessions and the merged session list with idle markers). A pure function
// of its inputs and the local clock and zone; it cannot fail. Names, titles,
// domains and categories go in through markdown_text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commands/export/fetch_goals_for_date_range.h"
#include "commands/export/model.h"

namespace tamrix::commands::export_data {

// An idle gap is marked before the entry it ends at, within this much.
inline constexpr int64_t IDLE_MARKER_TOLERANCE_MS = 1000;

// The Markdown report, written a day at a time as the days are read, so that
// only the day in hand is held. The header, which sums the range, is set in
// front at the end, inside room the text already has. Empty lists and
// all-zero totals leave out the goal, limit and pomodoro sections altogether.
class StreamedMarkdownReport {
 public:
  explicit StreamedMarkdownReport(size_t total_days) : total_days_(total_days) {}
  // `goals` and `pomodoro` are the day's own (their date is not read).
  void add_day(const DayExport& day, const ExportDayGoals& goals, const std::vector<ExportPomodoroRow>& pomodoro);
  // The whole text; `data` holds the meta and summary (its days are not read).
  std::string finish(const ExportData& data, const ExportGoals& range_goals, const ExportPomodoroStats& pomodoro_stats);

 private:
  size_t total_days_;
  size_t days_ = 0;
  std::string body_;
};

// Text from other programs as it is, but kept to its own entry and out of
// the renderer's markup: control characters and line separators become one
// space each, angle brackets entities, and a text with bidirectional marks
// is set apart (U+2068 … U+2069) so that an override it opens ends with it.
// Markdown's own marks stay, so a name reads the same to a person and a tool.
//   "a\nb" → "a b"      "ml_pipeline" → "ml_pipeline"      "Foo*Bar" → "Foo*Bar"
//   "<b>x</b>" → "&lt;b&gt;x&lt;/b&gt;"
//   "abc\u202Egnp.exe" → "\u2068abc\u202Egnp.exe\u2069"
std::string markdown_text(std::string_view text);

// 59 → "59s", 60 → "1m", 3659 → "1h", 3660 → "1h1m", 90000 → "25h", -5 → "-5s".
std::string format_duration(int64_t seconds);
// Local "%H:%M" of the instant.
std::string format_time_hhmm(int64_t instant_ms);
// "UTC+0", "UTC+2", "UTC+5:30", "UTC-0:30" from an offset in seconds.
std::string utc_offset_text(int64_t offset_seconds);

}  // namespace tamrix::commands::export_data

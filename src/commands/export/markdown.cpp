#include "commands/export/markdown.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <limits>

#include "commands/export/helpers.h"
#include "commands/export/merge_sessions.h"
#include "support/clock.h"
#include "support/dates.h"
#include "support/utf8.h"

namespace tamrix::commands::export_data {
namespace {

constexpr const char* kWeekdays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// Which list a goal line stands in decides its mark and suffix.
enum class GoalList { RangeGoals, RangeLimits, DayGoals, DayLimits };

// Appends lines to a text it does not own.
class Writer {
 public:
  explicit Writer(std::string& text) : text_(text) {}
  template <class... A>
  void line(fmt::format_string<A...> format, A&&... args) {
    fmt::format_to(std::back_inserter(text_), format, std::forward<A>(args)...);
    text_ += '\n';
  }
  void blank() { text_ += '\n'; }

 private:
  std::string& text_;
};

std::string duration_ms_text(int64_t ms) { return format_duration(ms / 1000); }

std::optional<std::tm> local_tm(int64_t instant_ms) {
  const int64_t secs = instant_ms >= 0 ? instant_ms / 1000 : (instant_ms - 999) / 1000;
  if (secs < std::numeric_limits<std::time_t>::min() || secs > std::numeric_limits<std::time_t>::max())
    return std::nullopt;
  const auto t = static_cast<std::time_t>(secs);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return std::nullopt;
  return tm;
}

std::string weekday_name(const std::string& date) {
  const auto parsed = support::parse_date_lenient(date);
  return parsed ? kWeekdays[support::weekday(*parsed) - 1] : "";
}

std::string percent_of(int64_t part, int64_t total) {
  const double share = static_cast<double>(part) / static_cast<double>(total) * 100.0;
  // The default rounding mode sends an exact half to the even neighbour.
  return fmt::format("{}", static_cast<int64_t>(std::nearbyint(share)));
}

void goal_line(Writer& w, const ExportGoalStatus& g, GoalList list) {
  if (g.excused) {
    w.line("- ➖ {}: {} ({})", markdown_text(g.name), *g.excused, g.period);
    return;
  }
  std::string mark;
  std::string suffix;
  const bool weekly = g.period == "weekly";
  switch (list) {
    case GoalList::RangeGoals:
      mark = g.met ? "✅" : "❌";
      if (g.diff_ms < 0) suffix = ", missed by " + duration_ms_text(-g.diff_ms);
      break;
    case GoalList::RangeLimits:
      mark = g.met ? "✅" : "❌";
      if (g.diff_ms > 0) suffix = ", exceeded by " + duration_ms_text(g.diff_ms);
      break;
    case GoalList::DayGoals:
      if (g.met)
        mark = "✅";
      else if (weekly)
        mark = "🔄", suffix = ", " + duration_ms_text(-g.diff_ms) + " remaining";
      else
        mark = "❌", suffix = ", missed by " + duration_ms_text(-g.diff_ms);
      break;
    case GoalList::DayLimits:
      if (!g.met)
        mark = "❌", suffix = ", exceeded by " + duration_ms_text(g.diff_ms);
      else if (weekly && g.diff_ms < 0)
        mark = "\u26A0\uFE0F", suffix = ", " + duration_ms_text(-g.diff_ms) + " remaining";
      else
        mark = "✅";
      break;
  }
  w.line("- {} {}: {} / {} ({}){}", mark, markdown_text(g.name), duration_ms_text(g.used_ms),
         duration_ms_text(g.target_ms), g.basis, suffix);
}

void pomodoro_line(Writer& w, const ExportPomodoroRow& row) {
  using services::pomodoro_timer::PomodoroRowStatus;
  const char* icon = row.status == PomodoroRowStatus::Completed   ? "✓"
                     : row.status == PomodoroRowStatus::Cancelled ? "✗"
                                                                  : "⏳";
  w.line("- {}-{} Focus ({} work, {} break) {} {}", format_time_hhmm(row.start_time),
         row.end_time ? format_time_hhmm(*row.end_time) : "...", duration_ms_text(row.actual_focus_ms),
         duration_ms_text(row.actual_break_ms), icon, row.status);
}

bool holds_bidi_controls(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i)
    if (support::bidi_control_length(text, i) > 0) return true;
  return false;
}

// Control characters (line breaks among them) and the Unicode line and
// paragraph separators: any of them would end the report's entry.
size_t line_break_length(std::string_view text, size_t i) {
  if (const size_t control = support::control_length(text, i)) return control;
  const std::string_view rest = text.substr(i);
  return rest.starts_with("\u2028") || rest.starts_with("\u2029") ? 3 : 0;
}

std::vector<std::string> report_texts(const std::vector<std::string>& texts) {
  std::vector<std::string> out;
  out.reserve(texts.size());
  for (const auto& t : texts) out.push_back(markdown_text(t));
  return out;
}

void group_lines(Writer& w, const MergedSessionGroup& g) {
  std::string head = fmt::format("- {}-{} **{}** {}", format_time_hhmm(g.start_time), format_time_hhmm(g.end_time),
                                 markdown_text(g.app), format_duration(g.duration_seconds));
  if (g.keystrokes > 0) head += fmt::format(", {} keys", g.keystrokes);
  if (g.clicks > 0) head += fmt::format(", {} clicks", g.clicks);
  w.line("{} [{}/{}]", head, markdown_text(g.category), markdown_text(g.productivity));

  if (g.project) {
    w.line("  - Project: {}{}", markdown_text(*g.project), g.branch ? " [" + markdown_text(*g.branch) + "]" : "");
    const std::string merged = g.count > 1 ? fmt::format(" ({} sessions merged)", g.count) : "";
    if (!g.files.empty())
      w.line("  - Files: {}{}", fmt::join(report_texts(g.files), " → "), merged);
    else if (g.count > 1)
      w.line("  - ({} sessions merged)", g.count);
  }
  if (!g.tabs.empty()) {
    std::vector<std::string> domains;
    for (const auto& [domain, title] : g.tabs)
      if (std::find(domains.begin(), domains.end(), domain) == domains.end()) domains.push_back(domain);
    w.line("  - Tabs: {}{}", fmt::join(report_texts(domains), " → "),
           g.tabs.size() >= 2 ? fmt::format(" ({} tabs)", g.tabs.size()) : "");
  }
}

void day_section(Writer& w, const DayExport& day, const ExportDayGoals& goals,
                 const std::vector<ExportPomodoroRow>& pomodoro) {
  const auto& s = day.summary;
  w.line("## {} ({})", day.date, weekday_name(day.date));
  w.blank();
  w.line("**Active:** {} | **Keys:** {} | **Clicks:** {}", format_duration(s.active_time_seconds), s.keystrokes,
         s.clicks);
  if (s.productivity.total() > 0)
    w.line("**Productive:** {} | **Neutral:** {} | **Distracting:** {}",
           format_duration(s.productivity.productive_seconds), format_duration(s.productivity.neutral_seconds),
           format_duration(s.productivity.distracting_seconds));
  w.blank();

  if (!goals.goals.empty()) {
    w.line("### Goals");
    for (const auto& g : goals.goals) goal_line(w, g, GoalList::DayGoals);
    w.blank();
  }
  if (!goals.limits.empty()) {
    w.line("### Screen Time Limits");
    for (const auto& g : goals.limits) goal_line(w, g, GoalList::DayLimits);
    w.blank();
  }
  if (!pomodoro.empty()) {
    w.line("### Pomodoro Sessions");
    for (const auto& row : pomodoro) pomodoro_line(w, row);
    w.blank();
  }

  w.line("### Sessions");
  w.blank();
  const auto groups = merge_sessions(day.sessions);
  for (size_t i = 0; i < groups.size(); ++i) {
    if (i > 0) {
      for (const auto& gap : day.idle_gaps) {
        if (std::llabs(gap.end_time - groups[i].start_time) >= IDLE_MARKER_TOLERANCE_MS) continue;
        w.blank();
        w.line("- *[{} idle]*", format_duration(gap.duration_seconds));
        w.blank();
      }
    }
    group_lines(w, groups[i]);
  }
  w.blank();
  w.line("---");
  w.blank();
}

// Everything before the first day's section.
void header(Writer& w, const ExportData& data, const ExportGoals& range_goals,
            const ExportPomodoroStats& pomodoro_stats) {
  const auto& summary = data.summary;
  const auto now = local_tm(support::clock().now_ms()).value_or(std::tm{});

  w.line("# Activity Report: {} to {}", data.meta.date_range.start, data.meta.date_range.end);
  w.blank();
  w.line("## Info");
  w.line("- **Timezone:** {}", utc_offset_text(now.tm_gmtoff));
  w.line("- **Exported:** {:04}-{:02}-{:02} {:02}:{:02}", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_hour,
         now.tm_min);
  w.line("- **Days:** {}", summary.total_days);
  w.blank();
  w.line("## Summary");
  w.line("- **Total active time:** {}", format_duration(summary.total_active_seconds));
  w.line("- **Keystrokes:** {}", summary.total_keystrokes);
  w.line("- **Clicks:** {}", summary.total_clicks);
  const auto& p = summary.productivity;
  if (const int64_t total = p.total(); total > 0) {
    w.line("- **Productive:** {} ({}%)", format_duration(p.productive_seconds),
           percent_of(p.productive_seconds, total));
    w.line("- **Neutral:** {} ({}%)", format_duration(p.neutral_seconds), percent_of(p.neutral_seconds, total));
    w.line("- **Distracting:** {} ({}%)", format_duration(p.distracting_seconds),
           percent_of(p.distracting_seconds, total));
  }
  if (!summary.top_apps.empty()) {
    w.blank();
    w.line("### Top Apps");
    for (const auto& app : summary.top_apps)
      w.line("- {}: {}", markdown_text(app.name), format_duration(app.duration_seconds));
  }
  if (!range_goals.goals.empty()) {
    w.blank();
    w.line("### Goals");
    for (const auto& g : range_goals.goals) goal_line(w, g, GoalList::RangeGoals);
  }
  if (!range_goals.limits.empty()) {
    w.blank();
    w.line("### Screen Time Limits");
    for (const auto& g : range_goals.limits) goal_line(w, g, GoalList::RangeLimits);
  }
  if (pomodoro_stats.total > 0) {
    w.blank();
    w.line("### Pomodoro");
    w.line("- Total: {} sessions ({} completed, {} cancelled)", pomodoro_stats.total, pomodoro_stats.completed,
           pomodoro_stats.cancelled);
    w.line("- Work time: {}", duration_ms_text(pomodoro_stats.focus_ms));
    w.line("- Break time: {}", duration_ms_text(pomodoro_stats.break_ms));
  }
  w.blank();
  w.line("---");
  w.blank();
}

}  // namespace

std::string markdown_text(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (size_t i = 0; i < text.size(); ++i) {
    if (const size_t length = line_break_length(text, i)) {
      out += ' ';
      i += length - 1;
      continue;
    }
    // Entities, not backslashes: a backslash of the name itself before a
    // '>' would escape the escape and let a tag through.
    if (text[i] == '<') out += "&lt;";
    else if (text[i] == '>') out += "&gt;";
    else out += text[i];
  }
  // An unclosed right-to-left override would turn the rest of the report's
  // line around: a first-strong isolate ends whatever the text opened.
  if (holds_bidi_controls(text)) out = "\u2068" + out + "\u2069";
  return out;
}

std::string format_duration(int64_t s) {
  if (s < 60) return fmt::format("{}s", s);
  if (s < 3600) return fmt::format("{}m", s / 60);
  const int64_t h = s / 3600;
  const int64_t r = s % 3600;
  if (r < 60) return fmt::format("{}h", h);
  return fmt::format("{}h{}m", h, r / 60);
}

std::string format_time_hhmm(int64_t instant_ms) {
  if (auto tm = local_tm(instant_ms)) return fmt::format("{:02}:{:02}", tm->tm_hour, tm->tm_min);
  const int64_t secs = instant_ms / 1000;
  return fmt::format("{:02}:{:02}", (secs / 3600) % 24, (secs / 60) % 60);
}

std::string utc_offset_text(int64_t offset_seconds) {
  const int64_t magnitude = offset_seconds < 0 ? -offset_seconds : offset_seconds;
  std::string text = fmt::format("UTC{}{}", offset_seconds < 0 ? "-" : "+", magnitude / 3600);
  if (const int64_t minutes = magnitude % 3600 / 60; minutes > 0) text += fmt::format(":{:02}", minutes);
  return text;
}

void StreamedMarkdownReport::add_day(const DayExport& day, const ExportDayGoals& goals,
                                     const std::vector<ExportPomodoroRow>& pomodoro) {
  Writer w(body_);
  day_section(w, day, goals, pomodoro);
  ++days_;
  reserve_for_days(body_, days_, total_days_);
}

std::string StreamedMarkdownReport::finish(const ExportData& data, const ExportGoals& range_goals,
                                           const ExportPomodoroStats& pomodoro_stats) {
  std::string head;
  Writer w(head);
  header(w, data, range_goals, pomodoro_stats);
  body_.insert(0, head);
  return std::move(body_);
}

}  // namespace tamrix::commands::export_data

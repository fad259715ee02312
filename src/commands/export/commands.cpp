// export_for_llm, export_to_markdown, export_get_date_range,
// export_get_available_dates and export_save_file (save_file.cpp).
#include "commands/export/commands.h"

#include <algorithm>
#include <optional>

#include "commands/export/build_export_data.h"
#include "commands/export/fetch_goals_for_date_range.h"
#include "commands/export/json_document.h"
#include "commands/export/markdown.h"
#include "commands/registry.h"
#include "database/rows.h"
#include "lib/app_state.h"
#include "lib/dispatcher_bound.h"
#include "support/dates.h"

namespace tamrix::commands::export_data {
namespace {

void append(std::vector<ExportGoalStatus>& to, const std::vector<ExportGoalStatus>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

// Each date's daily goals, then the weekly goals of its Monday-to-Sunday
// week (the whole week, also days outside the range). The dates come in
// order: a week is measured once and repeated under each of its dates.
class DayGoals {
 public:
  ExportDayGoals of(database::Connection& conn, const std::string& date) {
    auto daily = fetch_goals_for_date_range(conn, date, date, "daily");
    const auto monday = support::week_start(*support::parse_date(date));
    if (std::string first = support::format_date(monday); first != week_start_) {
      week_ = fetch_goals_for_date_range(conn, first, support::format_date(support::add_days(monday, 6)), "weekly");
      week_start_ = std::move(first);
    }
    ExportDayGoals day{date, std::move(daily.goals), std::move(daily.limits)};
    append(day.goals, week_.goals);
    append(day.limits, week_.limits);
    return day;
  }

 private:
  std::string week_start_;
  ExportGoals week_;
};

// The Markdown report written as the days are read, so that a range's
// sessions are never all held at once: export_for_llm's with each day's
// goals and pomodoro sessions and the range's (`full`), export_to_markdown's
// without them.
class MarkdownDays {
 public:
  MarkdownDays(const AppState& state, size_t total_days, bool full)
      : state_(state), full_(full), report_(total_days) {}

  bool add(const DayExport& day) {
    if (first_.empty()) first_ = day.date;
    last_ = day.date;
    if (!full_) {
      report_.add_day(day, {}, {});
      return true;
    }
    ExportDayGoals goals;
    std::vector<ExportPomodoroRow> pomodoro;
    {
      auto conn = state_.get_connection();
      goals = day_goals_.of(*conn, day.date);
      pomodoro = fetch_pomodoro_rows_for_date(*conn, day.date);
    }
    report_.add_day(day, goals, pomodoro);
    return true;
  }

  std::string finish(const ExportData& data) {
    ExportGoals range_goals;
    ExportPomodoroStats stats;
    if (full_) {
      // The range figures are bounded by the dates as written afresh: an
      // argument such as "2024-3-9" reads as a date but would not bound the
      // stored "%Y-%m-%d" dates in a text comparison.
      auto conn = state_.get_connection();
      range_goals = fetch_goals_for_date_range(*conn, first_, last_, std::nullopt);
      stats = fetch_pomodoro_stats_for_range(*conn, first_, last_);
    }
    return report_.finish(data, range_goals, stats);
  }

 private:
  const AppState& state_;
  bool full_;
  StreamedMarkdownReport report_;
  DayGoals day_goals_;
  std::string first_;
  std::string last_;
};

// Days from start to end for sizing the text; a range the builder refuses
// counts as one.
size_t day_count(const std::string& start, const std::string& end) {
  const auto first = support::parse_date_lenient(start);
  const auto last = support::parse_date_lenient(end);
  if (!first || !last) return 1;
  return static_cast<size_t>(std::clamp<int64_t>(support::days_between(*first, *last) + 1, 1, kMaxExportDays));
}

}  // namespace

std::variant<std::string, lib::Reply> export_document(const AppState& state, shell::Shell* emitter,
                                                      const ExportRequest& request, DocumentForm form,
                                                      size_t reply_limit) {
  const bool markdown = request.format == "markdown";
  // Either document is written day by day straight into its text.
  const size_t days = day_count(request.start, request.end);
  std::optional<StreamedJsonDocument> document;
  std::optional<MarkdownDays> report;
  if (markdown)
    report.emplace(state, days, true);
  else
    document.emplace(days, form == DocumentForm::Reply ? StreamedJsonDocument::Form::Quoted
                                                       : StreamedJsonDocument::Form::Plain);
  // A reply past the bound would be refused once whole: it stops growing
  // there, and the refusal comes at once instead of after a year's reading.
  // The Markdown report is a fraction of the JSON's size.
  const bool bounded = form == DocumentForm::Reply;
  bool too_large = false;
  auto built = build_export_data(state, request.start, request.end, emitter, [&](const DayExport& day) {
    if (report) return report->add(day);
    document->add_day(day);
    too_large = bounded && document->size() > reply_limit;
    return !too_large;
  });
  if (auto* error = std::get_if<std::string>(&built)) return lib::Reply::fail(*error);
  if (too_large)
    return lib::Reply::fail(lib::reply_too_large_text(document->projected_size(), reply_limit, true));
  const auto& data = std::get<ExportData>(built);
  const int32_t total = data.summary.total_days;
  if (emitter) emit_export_progress(*emitter, export_progress(total, total, request.end));
  if (markdown) {
    std::string text = report->finish(data);
    if (form == DocumentForm::Reply) return lib::Reply::ok(std::move(text));
    return text;
  }
  if (form == DocumentForm::Reply) return lib::Reply::ok_text(document->finish(data));
  return document->finish(data);
}

ExportRequest export_request(const lib::Args& args) {
  return {args.required<std::string>("startDate"), args.required<std::string>("endDate"),
          args.required<std::string>("format")};
}

namespace {

lib::Reply export_for_llm(const lib::Args& args, lib::CommandContext& ctx) {
  auto made = export_document(*ctx.state, ctx.shell, export_request(args), DocumentForm::Reply);
  return std::move(std::get<lib::Reply>(made));
}

lib::Reply export_to_markdown(const lib::Args& args, lib::CommandContext& ctx) {
  const auto start = args.required<std::string>("startDate");
  const auto end = args.required<std::string>("endDate");
  MarkdownDays report(*ctx.state, day_count(start, end), false);
  auto built = build_export_data(*ctx.state, start, end, nullptr, [&](const DayExport& day) { return report.add(day); });
  if (auto* error = std::get_if<std::string>(&built)) return lib::Reply::fail(*error);
  return lib::Reply::ok(report.finish(std::get<ExportData>(built)));
}

std::optional<std::string> single_date(database::Connection& conn, const std::string& sql) {
  try {
    auto& stmt = conn.cached(sql);
    std::optional<std::string> value;
    if (stmt.executeStep() && stmt.getColumn(0).isText()) value = database::read_text(stmt, 0);
    stmt.reset();
    return value;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

lib::Reply export_get_date_range(const lib::Args&, lib::CommandContext& ctx) {
  auto conn = ctx.state->get_connection();
  ExportDateSpan span{single_date(*conn, "SELECT MIN(date) FROM app_sessions"),
                      single_date(*conn, "SELECT MAX(date) FROM app_sessions")};
  return lib::Reply::ok(support::to_json(span));
}

lib::Reply export_get_available_dates(const lib::Args&, lib::CommandContext& ctx) {
  auto conn = ctx.state->get_connection();
  std::vector<std::string> dates;
  try {
    auto& stmt = conn->cached("SELECT DISTINCT date FROM app_sessions ORDER BY date DESC");
    while (stmt.executeStep())
      if (stmt.getColumn(0).isText()) dates.push_back(database::read_text(stmt, 0));
  } catch (const std::exception&) {
    dates.clear();
  }
  return lib::Reply::ok(support::to_json(dates));
}

}  // namespace
}  // namespace tamrix::commands::export_data

namespace tamrix::commands {

void register_export_commands(lib::CommandTable& table) {
  using namespace export_data;
  table.add_all(lib::RunMode::Heavy, {
      TAMRIX_COMMAND(export_for_llm, std::string, lib::required<std::string>("startDate"),
          lib::required<std::string>("endDate"), lib::required<std::string>("format")).on_page("export.forLLM"),
      TAMRIX_COMMAND(export_to_markdown, std::string, lib::required<std::string>("startDate"),
          lib::required<std::string>("endDate")).on_page("export.toMarkdown"),
  });
  table.add_all(lib::RunMode::Task, {
      TAMRIX_COMMAND(export_get_date_range, std::optional<export_data::ExportDateSpan>).on_page("export.getDateRange"),
      TAMRIX_COMMAND(export_get_available_dates, std::vector<std::string>).on_page("export.getAvailableDates"),
      TAMRIX_COMMAND(export_save_file, bool, lib::optional<std::string>("content"),
          lib::optional<std::string>("startDate"), lib::optional<std::string>("endDate"),
          lib::optional<std::string>("format"), lib::required<std::string>("defaultFilename"))
          .on_page("export.saveFile", {"content", "defaultFilename"})
          .on_page("export.saveRange", {"startDate", "endDate", "format", "defaultFilename"}),
  });
}

}  // namespace tamrix::commands

// tracker_get_daily_summary, tracker_get_today_summary, tracker_get_history,
// tracker_get_range_summary: every one is a single builder call for its whole
// range; the range folds its days into one record. Replies are written as
// text straight from the records: a month's tree of every session costs
// more than its rows.
#include "commands/tracker/range_merge.h"
#include "commands/tracker/report_commands.h"
#include "commands/tracker/summary_builder.h"
#include "support/clock.h"
#include "support/dates.h"
#include "support/record_text.h"

namespace tamrix::commands::tracker {
namespace {

lib::Reply one_day(AppState& state, const std::string& date) {
  const auto days = get_daily_summaries(state, date, date);
  return days.empty() ? lib::Reply::ok(nullptr) : lib::Reply::ok_text(support::compact_json_text(days.front()));
}

lib::Reply tracker_get_daily_summary(const lib::Args& args, lib::CommandContext& ctx) {
  const auto date = args.required<std::string>("date");
  return one_day(*ctx.state, date);
}

lib::Reply tracker_get_today_summary(const lib::Args&, lib::CommandContext& ctx) {
  return one_day(*ctx.state, support::clock().today());
}

// The first date of `days` days ending today, absent when it cannot be
// written as a date: before the first one no whole history can be meant,
// after the last there is no data.
std::optional<std::string> history_start(const support::CivilDate& today, int32_t days) {
  using namespace std::chrono;
  const support::CivilDate first{year{0}, January, day{1}};
  const support::CivilDate last{year{9999}, December, day{31}};
  const int64_t back = static_cast<int64_t>(days) - 1;
  if (back > support::days_between(first, today) || -back > support::days_between(today, last)) return std::nullopt;
  return support::format_date(support::add_days(today, -back));
}

lib::Reply tracker_get_history(const lib::Args& args, lib::CommandContext& ctx) {
  const int32_t days = args.optional<int32_t>("days").value_or(7);
  const auto today = support::local_date_of(support::clock().now_ms());
  const auto start = history_start(today, days);
  if (!start) return lib::Reply::ok(Json::array());
  return lib::Reply::ok_text(
      support::compact_json_text(get_daily_summaries(*ctx.state, *start, support::format_date(today))));
}

lib::Reply tracker_get_range_summary(const lib::Args& args, lib::CommandContext& ctx) {
  const auto start = args.required<std::string>("startDate");
  const auto end = args.required<std::string>("endDate");
  auto days = get_daily_summaries(*ctx.state, start, end);
  if (days.empty()) return lib::Reply::ok(nullptr);
  return lib::Reply::ok_text(support::compact_json_text(merge_daily_summaries(std::move(days), start)));
}

}  // namespace

void register_summary_commands(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Task, {
      TAMRIX_COMMAND(tracker_get_daily_summary, std::optional<helpers::DailySummary>,
          lib::required<std::string>("date")).on_page("tracker.getDailySummary"),
      TAMRIX_COMMAND(tracker_get_today_summary, std::optional<helpers::DailySummary>)
          .on_page("tracker.getTodaySummary"),
  });
  table.add_all(lib::RunMode::Heavy, {
      TAMRIX_COMMAND(tracker_get_history, std::vector<helpers::DailySummary>, lib::optional<int32_t>("days"))
          .on_page("tracker.getHistory"),
      TAMRIX_COMMAND(tracker_get_range_summary, std::optional<helpers::DailySummary>,
          lib::required<std::string>("startDate"),
          lib::required<std::string>("endDate")).on_page("tracker.getRangeSummary"),
  });
}

}  // namespace tamrix::commands::tracker

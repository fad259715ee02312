// habits_get_calendar.
#include "commands/habits/calendar.h"

#include "commands/goals/queries/goal_loaders.h"
#include "commands/habits/commands.h"
#include "commands/habits/usage.h"
#include "database/pool.h"
#include "services/goals/goal_progress.h"
#include "support/clock.h"

namespace tamrix::commands::habits {
namespace {

using support::CivilDate;

using goals::calculations::Verdict;

void count(HabitCalendarStats& st, Verdict v) {
  switch (v) {
    case Verdict::Met: ++st.met_count; ++st.total_active_days; break;
    case Verdict::Missed: ++st.missed_count; ++st.total_active_days; break;
    case Verdict::InProgress: ++st.total_active_days; break;
    case Verdict::Rest: ++st.rest_count; break;
    case Verdict::Unjudged:
    case Verdict::Inactive:
    case Verdict::Future: break;
  }
}

HabitCalendarDay entry_of(const services::goals::Goal& goal, CivilDate date, const goals::calculations::Judged& j) {
  return {support::format_date(date),
          habit_status(j.verdict),
          j.usage_ms,
          goal.limit_ms,
          services::goals::usage_percentage(j.usage_ms, goal.limit_ms),
          std::nullopt};
}

lib::Reply habits_get_calendar(const lib::Args& args, lib::CommandContext& ctx) {
  const auto goal_id = args.required<int64_t>("goalId");
  const auto month = args.required<std::string>("month");
  auto result = build_habit_calendar(ctx.pool(), goal_id, month);
  if (auto* error = std::get_if<std::string>(&result)) return lib::Reply::fail(std::move(*error));
  if (auto* calendar = std::get_if<HabitCalendar>(&result)) return lib::Reply::ok(support::to_json(*calendar));
  return lib::Reply::ok(nullptr);
}

}  // namespace

void fill_habit_calendar(HabitCalendar& c, CivilDate first, CivilDate last,
                         const goals::calculations::GoalDays& days) {
  c.days.clear();
  c.stats = {};
  if (days.period == "weekly") {
    for (auto monday = support::week_start(first); monday <= last; monday = support::add_days(monday, 7)) {
      const auto judged = goals::calculations::judge_week(days, monday);
      count(c.stats, judged.verdict);
      auto entry = entry_of(c.goal, monday, judged);
      entry.period_label =
          support::format_month_day(monday) + " - " + support::format_month_day(support::add_days(monday, 6));
      c.days.push_back(std::move(entry));
    }
  } else {
    for (auto d = first; d <= last; d = support::add_days(d, 1)) {
      const auto judged = goals::calculations::judge_day(days, d);
      count(c.stats, judged.verdict);
      c.days.push_back(entry_of(c.goal, d, judged));
    }
  }
  c.stats.success_rate = goals::calculations::success_rate(c.stats.met_count, c.stats.missed_count);
  const auto streaks = goals::calculations::goal_streaks(days);
  c.stats.current_streak = streaks.current;
  c.stats.best_streak = streaks.best;
}

std::variant<std::monostate, HabitCalendar, std::string> build_habit_calendar(database::Pool& pool, int64_t goal_id,
                                                                              const std::string& month) {
  const auto parsed = support::parse_month_start(month);
  if (!parsed.first_day) return "Invalid month format: " + std::string(parsed.error);
  auto goal = goals::queries::load_goal(pool, goal_id);
  if (!goal) return std::monostate{};
  const auto today = support::local_date_of(support::clock().now_ms());
  const auto first = *parsed.first_day, last = support::month_end(first);
  const auto records = load_goal_day_records(pool, *goal, first, last, today);
  HabitCalendar calendar{std::move(*goal), month, {}, {}};
  fill_habit_calendar(calendar, first, last, goal_days(calendar.goal, records, today));
  return calendar;
}

void register_calendar_commands(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Heavy, {
      TAMRIX_COMMAND(habits_get_calendar, std::optional<habits::HabitCalendar>, lib::required<int64_t>("goalId"),
          lib::required<std::string>("month")).on_page("habits.getCalendar"),
  });
}

}  // namespace tamrix::commands::habits

// habits_get_calendar.
#include "commands/habits/calendar.h"

#include "commands/goals/calculations/streak_counter.h"
#include "commands/goals/queries/goal_loaders.h"
#include "commands/habits/commands.h"
#include "commands/habits/usage.h"
#include "lib/app_state.h"
#include "services/goals/goal_progress.h"
#include "support/clock.h"

namespace tamrix::commands::habits {
namespace {

using goals::queries::usage_on;
using support::CivilDate;

HabitCalendarDay day_entry(const services::goals::Goal& goal, CivilDate date, HabitDayStatus status, int64_t usage) {
  return {support::format_date(date),
          status,
          usage,
          goal.limit_ms,
          services::goals::usage_percentage(usage, goal.limit_ms),
          std::nullopt};
}

void fill_daily(HabitCalendar& c, CivilDate first, CivilDate last, CivilDate today,
                const goals::queries::DailyUsage& usage, const RestDates& rest) {
  auto& st = c.stats;
  for (auto d = first; d <= last; d = support::add_days(d, 1)) {
    const std::string key = support::format_date(d);
    if (rest.count(key)) {
      const bool future = d > today;
      if (!future) ++st.rest_count;
      c.days.push_back(day_entry(c.goal, d, future ? HabitDayStatus::Future : HabitDayStatus::Rest, 0));
      continue;
    }
    if (d > today) {
      c.days.push_back(day_entry(c.goal, d, HabitDayStatus::Future, 0));
      continue;
    }
    if (!services::goals::is_active_weekday(c.goal.active_days, support::weekday(d))) {
      c.days.push_back(day_entry(c.goal, d, HabitDayStatus::Inactive, 0));
      continue;
    }
    const int64_t used = usage_on(usage, key);
    ++st.total_active_days;
    HabitDayStatus status;
    if (used >= c.goal.limit_ms) {
      status = HabitDayStatus::Met;
      ++st.met_count;
    } else if (d == today) {
      status = HabitDayStatus::InProgress;
    } else {
      status = used == 0 ? HabitDayStatus::NoData : HabitDayStatus::Missed;
      ++st.missed_count;
    }
    c.days.push_back(day_entry(c.goal, d, status, used));
  }
  const auto streaks = calculate_streaks(usage, c.goal.limit_ms, c.goal.active_days, rest, today);
  st.current_streak = streaks.current;
  st.best_streak = streaks.best;
}

void fill_weekly(HabitCalendar& c, CivilDate first, CivilDate last, CivilDate today,
                 const goals::queries::DailyUsage& usage) {
  auto& st = c.stats;
  for (auto monday = support::week_start(first); monday <= last; monday = support::add_days(monday, 7)) {
    const auto sunday = support::add_days(monday, 6);
    int64_t used = 0;
    for (int i = 0; i < 7; ++i) used += usage_on(usage, support::format_date(support::add_days(monday, i)));
    HabitDayStatus status;
    if (monday > today) {
      status = HabitDayStatus::Future;
    } else {
      ++st.total_active_days;
      if (used >= c.goal.limit_ms) {
        status = HabitDayStatus::Met;
        ++st.met_count;
      } else if (today <= sunday) {
        status = HabitDayStatus::InProgress;
      } else {
        status = used == 0 ? HabitDayStatus::NoData : HabitDayStatus::Missed;
        ++st.missed_count;
      }
    }
    auto entry = day_entry(c.goal, monday, status, used);
    entry.period_label = support::format_month_day(monday) + " - " + support::format_month_day(sunday);
    c.days.push_back(std::move(entry));
  }
  goals::calculations::StreakCounter streaks;
  for (auto it = c.days.rbegin(); it != c.days.rend(); ++it) {
    const auto s = it->status;
    streaks.add(s == HabitDayStatus::Met ? goals::calculations::StreakMark::Met
                : s == HabitDayStatus::InProgress || s == HabitDayStatus::Future
                    ? goals::calculations::StreakMark::Pass
                    : goals::calculations::StreakMark::Broken);
  }
  st.current_streak = streaks.current();
  st.best_streak = streaks.best();
}

lib::Reply habits_get_calendar(const lib::Args& args, lib::CommandContext& ctx) {
  const auto goal_id = args.required<int64_t>("goalId");
  const auto month = args.required<std::string>("month");
  auto result = build_habit_calendar(*ctx.state->pool, goal_id, month);
  if (auto* error = std::get_if<std::string>(&result)) return lib::Reply::fail(std::move(*error));
  if (auto* calendar = std::get_if<HabitCalendar>(&result)) return lib::Reply::ok(support::to_json(*calendar));
  return lib::Reply::ok(nullptr);
}

}  // namespace

void fill_habit_calendar(HabitCalendar& c, CivilDate first, CivilDate last, CivilDate today,
                         const goals::queries::DailyUsage& usage, const RestDates& rest_dates) {
  c.days.clear();
  c.stats = {};
  if (c.goal.period == "weekly")
    fill_weekly(c, first, last, today, usage);
  else
    fill_daily(c, first, last, today, usage, rest_dates);
  const uint32_t judged = c.stats.met_count + c.stats.missed_count;
  if (judged > 0) c.stats.success_rate = static_cast<double>(c.stats.met_count) / judged * 100.0;
}

std::variant<std::monostate, HabitCalendar, std::string> build_habit_calendar(database::Pool& pool, int64_t goal_id,
                                                                              const std::string& month) {
  const auto parsed = support::parse_month_start(month);
  if (!parsed.first_day) return "Invalid month format: " + std::string(parsed.error);
  auto goal = goals::queries::load_goal(pool, goal_id);
  if (!goal) return std::monostate{};
  const auto today = support::local_date_of(support::clock().now_ms());
  const std::string today_text = support::format_date(today);
  const std::string from = support::format_date(support::add_days(today, -365));
  auto rest = goals::queries::load_rest_days_for_goals(pool, {goal_id}, from, today_text);
  const auto usage = habit_daily_usage(pool, *goal, from, today_text);

  HabitCalendar calendar{std::move(*goal), month, {}, {}};
  static const RestDates kNoRest;
  const auto r = rest.find(goal_id);
  fill_habit_calendar(calendar, *parsed.first_day, support::month_end(*parsed.first_day), today, usage,
                      r == rest.end() ? kNoRest : r->second);
  return calendar;
}

void register_calendar_commands(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Heavy, {
      TAMRIX_COMMAND(habits_get_calendar, std::optional<habits::HabitCalendar>, lib::required<int64_t>("goalId"),
          lib::required<std::string>("month")).on_page("habits.getCalendar"),
  });
}

}  // namespace tamrix::commands::habits

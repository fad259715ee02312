#include "commands/goals/calculations/goal_days.h"

#include "commands/goals/calculations/streak_counter.h"
#include "services/goals/goal.h"

namespace tamrix::commands::goals::calculations {

using support::CivilDate;

namespace {

constexpr int kStreakWindowDays = 365;

bool is_limit(const GoalDays& g) { return g.type == services::goals::GoalType::Limit; }

bool before_tracking(const GoalDays& g, CivilDate last_day) { return !g.first_tracked || last_day < *g.first_tracked; }

// The verdict of a period whose counted usage is known and that has begun.
Verdict verdict_of(const GoalDays& g, int64_t used, bool current, CivilDate last_day) {
  if (is_limit(g)) {
    if (used > g.target) return Verdict::Missed;
    if (current) return Verdict::InProgress;
    return used == 0 || before_tracking(g, last_day) ? Verdict::Unjudged : Verdict::Met;
  }
  if (used >= g.target) return Verdict::Met;
  if (current) return Verdict::InProgress;
  return before_tracking(g, last_day) ? Verdict::Unjudged : Verdict::Missed;
}

StreakMark mark_of(Verdict v) {
  if (v == Verdict::Met) return StreakMark::Met;
  if (v == Verdict::Missed) return StreakMark::Broken;
  return StreakMark::Pass;
}

}  // namespace

bool counts_day(const GoalDays& g, CivilDate day) {
  return services::goals::is_active_weekday(*g.active_days, support::weekday(day)) &&
         !g.rest_dates->count(support::format_date(day));
}

Judged judge_day(const GoalDays& g, CivilDate day) {
  if (day > g.today) return {Verdict::Future, 0};
  const std::string key = support::format_date(day);
  if (g.rest_dates->count(key)) return {Verdict::Rest, 0};
  if (!services::goals::is_active_weekday(*g.active_days, support::weekday(day))) return {Verdict::Inactive, 0};
  const int64_t used = queries::usage_on(*g.usage, key);
  return {verdict_of(g, used, day == g.today, day), used};
}

Judged judge_week(const GoalDays& g, CivilDate monday) {
  if (monday > g.today) return {Verdict::Future, 0};
  const auto sunday = support::add_days(monday, 6);
  int64_t used = 0;
  bool counted = false, rested = false;
  for (int i = 0; i < 7; ++i) {
    const auto day = support::add_days(monday, i);
    const std::string key = support::format_date(day);
    if (g.rest_dates->count(key)) {
      rested = true;
      continue;
    }
    if (!services::goals::is_active_weekday(*g.active_days, support::weekday(day))) continue;
    counted = true;
    used += queries::usage_on(*g.usage, key);
  }
  if (!counted) return {rested ? Verdict::Rest : Verdict::Inactive, 0};
  return {verdict_of(g, used, g.today <= sunday, sunday), used};
}

Judged judge_period(const GoalDays& g, CivilDate start) {
  return g.period == "weekly" ? judge_week(g, support::week_start(start)) : judge_day(g, start);
}

Streaks goal_streaks(const GoalDays& g) {
  StreakCounter counter;
  const auto oldest = support::add_days(g.today, -(kStreakWindowDays - 1));
  if (g.period == "weekly") {
    for (auto monday = support::week_start(g.today); support::add_days(monday, 6) >= oldest;
         monday = support::add_days(monday, -7))
      counter.add(mark_of(judge_week(g, monday).verdict));
  } else {
    for (auto day = g.today; day >= oldest; day = support::add_days(day, -1))
      counter.add(mark_of(judge_day(g, day).verdict));
  }
  return {counter.current(), counter.best()};
}

double success_rate(uint32_t met, uint32_t missed) {
  const uint32_t judged = met + missed;
  return judged == 0 ? 0.0 : static_cast<double>(met) / judged * 100.0;
}

}  // namespace tamrix::commands::goals::calculations

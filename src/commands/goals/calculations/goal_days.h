#pragma once
// A goal's verdict on one day or one Monday-to-Sunday week, and its streaks:
// the one rule the habit list, the habit calendar, the goal history and the
// exports share, so a period reads the same wherever it is shown.
//
// A day d, the first rule that applies:
//   after today                         → future
//   a rest date                         → rest
//   weekday not active                  → inactive
//   minimum goal, usage ≥ target        → met
//   limit goal, usage > limit           → missed (exceeded)
//   today                               → in progress
//   before the first tracked day, or a
//   limit goal's day without usage      → unjudged
//   otherwise                           → missed for a minimum goal (with or
//                                         without usage), met for a limit
// A week counts only its active, non-rest days: its usage is theirs, a week
// with none of them is rest (when it holds a rest date) or inactive, and a
// week that ended before the first tracked day is unjudged.
//
// Streaks walk the periods latest first: met adds to the run, missed ends it,
// every other verdict is passed over, so a period still in progress neither
// ends a streak nor counts until it is met. Daily goals look at today and the
// 364 days before it; weekly goals at the weeks that touch those days.
// Example, a weekly minimum goal met five weeks running, this week not yet:
// current 5, best 5.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "commands/goals/queries/daily_usage.h"
#include "services/goals/goal.h"
#include "support/dates.h"

namespace tamrix::commands::goals::calculations {

enum class Verdict { Met, Missed, InProgress, Rest, Inactive, Future, Unjudged };

using RestDates = std::unordered_set<std::string>;

// What the verdicts are drawn from; the caller owns every referenced value.
struct GoalDays {
  services::goals::GoalType type = services::goals::GoalType::Limit;
  std::string_view period;  // "weekly", or any other (daily)
  int64_t target = 0;
  const std::vector<int32_t>* active_days = nullptr;
  const RestDates* rest_dates = nullptr;
  const queries::DailyUsage* usage = nullptr;
  std::optional<support::CivilDate> first_tracked;  // none: nothing was ever tracked
  support::CivilDate today;
};

struct Judged {
  Verdict verdict = Verdict::Unjudged;
  int64_t usage_ms = 0;  // what counts of the period: 0 for a rest, inactive or future one
};

// Whether the day's usage counts for the goal at all: an active weekday that
// is no rest date.
bool counts_day(const GoalDays& days, support::CivilDate day);
Judged judge_day(const GoalDays& days, support::CivilDate day);
Judged judge_week(const GoalDays& days, support::CivilDate monday);
// The goal's own period: the day, or the week starting on its Monday.
Judged judge_period(const GoalDays& days, support::CivilDate start);

struct Streaks {
  uint32_t current = 0;
  uint32_t best = 0;
};

// By the goal's period, whatever month a screen shows.
Streaks goal_streaks(const GoalDays& days);

// met ÷ (met + missed) × 100, 0 without either.
double success_rate(uint32_t met, uint32_t missed);

}  // namespace tamrix::commands::goals::calculations

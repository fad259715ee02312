#pragma once
// Usage of many habits per date over a range, by the goal batch's two
// statements and attribution (batch_usage.h) with these differences: usage is
// kept per goal and date, no period, rest day or weekday is looked at (the
// callers judge the days), and rows of 0 ms are read too, so a date with
// only such rows has an entry of 0.
//
// Every goal on a target gets the target's rows: two habits on one
// application ("30 min" and "2 h" on the same editor) are both credited.
// Example: a 10-minute tab on github.com credits 600000 to a habit on that
// domain and to a habit on the whole browser.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "commands/goals/calculations/batch_usage.h"
#include "commands/goals/calculations/goal_days.h"
#include "commands/goals/queries/daily_usage.h"

namespace tamrix::commands::habits {

using HabitUsageContext = goals::calculations::DateRangeUsageContext;
// goal id → date → milliseconds
using HabitUsage = std::unordered_map<int64_t, goals::queries::DailyUsage>;

HabitUsage batch_habit_usage(const HabitUsageContext& ctx, database::Connection& conn);

// The per-date usage of one goal's target over first … last, by the same
// rules (time-window shares, no duration filter).
goals::queries::DailyUsage habit_daily_usage(database::Pool& pool, const services::goals::Goal& goal, const std::string& first,
                                             const std::string& last);

// What one goal's verdicts are drawn from (goal_days.h): its usage and rest
// dates over the streak window (the 365 days up to today, from the Monday
// of the oldest one's week) and over the weeks of the month first … last,
// read once when the two overlap, and the first tracked day.
struct GoalDayRecords {
  goals::queries::DailyUsage usage;
  goals::calculations::RestDates rest_dates;
  std::optional<support::CivilDate> first_tracked;
};

GoalDayRecords load_goal_day_records(database::Pool& pool, const services::goals::Goal& goal, support::CivilDate first,
                                     support::CivilDate last, support::CivilDate today);

// The verdicts' inputs for `goal`, referring to `records`.
goals::calculations::GoalDays goal_days(const services::goals::Goal& goal, const GoalDayRecords& records,
                                        support::CivilDate today);

}  // namespace tamrix::commands::habits

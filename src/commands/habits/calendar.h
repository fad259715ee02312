#pragma once
// A habit's month: one entry per day (daily habits) or per Monday-to-Sunday
// week touching the month (weekly habits), judged by the rule every goal
// screen shares (goal_days.h), with the month's counts and the habit's own
// streaks (whatever month is shown).
//
// totalActiveDays counts the days or weeks met, missed or in progress (not
// those before anything was tracked); metCount and missedCount the met and missed
// ones; restCount the rest days (or weeks wholly at rest) up to today.
// successRate = met ÷ (met + missed) × 100, 0 without either. A week's
// usage is that of its active days that are no rest days. Labels read
// "Jan 06 - Jan 12".
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "commands/habits/streaks.h"
#include "database/pool.h"
#include "services/goals/goal.h"
#include "support/dates.h"

namespace tamrix::commands::habits {

struct HabitCalendarDay {
  std::string date;  // the day, or the week's Monday
  HabitDayStatus status = HabitDayStatus::NoData;
  int64_t usage_ms = 0;
  int64_t target_ms = 0;
  double percentage = 0.0;
  std::optional<std::string> period_label;  // weekly view only

  static constexpr std::string_view record_name = "HabitCalendarDay";
  TAMRIX_FIELDS(HabitCalendarDay, date, status, usage_ms, target_ms, percentage, period_label | omit);
};

struct HabitCalendarStats {
  uint32_t total_active_days = 0;
  uint32_t met_count = 0;
  uint32_t missed_count = 0;
  uint32_t rest_count = 0;
  double success_rate = 0.0;
  uint32_t current_streak = 0;
  uint32_t best_streak = 0;

  static constexpr std::string_view record_name = "HabitCalendarStats";
  TAMRIX_FIELDS(HabitCalendarStats, total_active_days, met_count, missed_count, rest_count, success_rate,
                current_streak, best_streak);
};

struct HabitCalendar {
  services::goals::Goal goal;
  std::string month;  // as the caller wrote it
  std::vector<HabitCalendarDay> days;
  HabitCalendarStats stats;

  static constexpr std::string_view record_name = "HabitCalendar";
  TAMRIX_FIELDS(HabitCalendar, goal, month, days, stats);
};

// The month's days and stats from what was read already.
void fill_habit_calendar(HabitCalendar& calendar, support::CivilDate first, support::CivilDate last,
                         const goals::calculations::GoalDays& days);

// The calendar, nothing when the goal cannot be read, or the error text of a
// month that does not parse ("Invalid month format: …").
std::variant<std::monostate, HabitCalendar, std::string> build_habit_calendar(database::Pool& pool, int64_t goal_id,
                                                                              const std::string& month);

}  // namespace tamrix::commands::habits

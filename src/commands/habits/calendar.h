#pragma once
// A habit's month: one entry per day (daily habits) or per Monday-to-Sunday
// week touching the month (weekly habits), with counts and streaks. Usage
// and rest dates are read for the 366 days up to today whatever the month,
// so older days find neither.
//
// Daily view, the first rule that applies to day d:
//   rest date            → rest (future when after today; rest counts it)
//   after today          → future
//   weekday not active   → inactive
//   usage ≥ target → met; today → in-progress; else missed, or no-data at 0
//   (met and the missed kinds count as active days, in-progress too).
//   The streaks are the habit's over the last year (streaks.h).
// Weekly view: a week's usage is the sum of its seven days; rest dates and
//   weekdays play no part; Monday after today → future; usage ≥ target →
//   met; the current week → in-progress; else missed or no-data. Streaks
//   walk the weeks latest first, passing over in-progress and future weeks.
//   Labels read "Jan 06 - Jan 12".
// successRate = met ÷ (met + missed) × 100, 0 without either.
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

// The month's days and stats from usage and rest dates already read.
void fill_habit_calendar(HabitCalendar& calendar, support::CivilDate first, support::CivilDate last,
                         support::CivilDate today, const goals::queries::DailyUsage& usage,
                         const RestDates& rest_dates);

// The calendar, nothing when the goal cannot be read, or the error text of a
// month that does not parse ("Invalid month format: …").
std::variant<std::monostate, HabitCalendar, std::string> build_habit_calendar(database::Pool& pool, int64_t goal_id,
                                                                              const std::string& month);

}  // namespace tamrix::commands::habits

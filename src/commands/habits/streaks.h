#pragma once
// Habit streaks and the week strip, pure over usage already read.
//
// calculate_streaks: today and the 364 days before it, latest first (older
// usage is never looked at). A day whose weekday is not active or that is a
// rest date is passed over; a day with usage ≥ target is met; any other day
// breaks the run (streak_counter.h). Today gets no special treatment: an
// active today still below the target makes the current streak 0, while the
// run that ended yesterday still counts for the best one.
// Example: today below target, the 30 days before met, the day before those
// missed → (0, 30).
//
// calculate_week_statuses: for the seven days from `week_start`, the day's
// percentage of the target (0 when the target is not positive) and the first
// status that applies: after today → future; a rest date → rest; weekday not
// active → inactive; today → met when usage ≥ target, else in-progress;
// usage ≥ target → met; usage 0 → no-data; otherwise missed.
//
// Dates are matched as "%Y-%m-%d" texts exactly.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "commands/goals/queries/daily_usage.h"
#include "lib/contract.h"
#include "support/dates.h"
#include "support/record.h"

namespace tamrix::commands::habits {

enum class HabitDayStatus { Met, Missed, InProgress, Rest, Inactive, Future, NoData };

std::string_view status_text(HabitDayStatus status);

using RestDates = std::unordered_set<std::string>;

struct Streaks {
  uint32_t current = 0;
  uint32_t best = 0;
};

Streaks calculate_streaks(const goals::queries::DailyUsage& usage, int64_t target,
                          const std::vector<int32_t>& active_days, const RestDates& rest_dates,
                          support::CivilDate today);

struct WeekStrip {
  std::vector<HabitDayStatus> statuses;  // 7, Monday first
  std::vector<double> percentages;
};

WeekStrip calculate_week_statuses(const goals::queries::DailyUsage& usage, int64_t target,
                                  const std::vector<int32_t>& active_days, const RestDates& rest_dates,
                                  support::CivilDate week_start, support::CivilDate today);

}  // namespace tamrix::commands::habits

namespace tamrix::support {

template <>
struct Codec<commands::habits::HabitDayStatus> {
  static Json write(commands::habits::HabitDayStatus s) { return std::string(commands::habits::status_text(s)); }
};

}  // namespace tamrix::support

namespace tamrix::lib {

template <>
struct PageType<commands::habits::HabitDayStatus> {
  static std::string write(RecordShapes& s) {
    using enum commands::habits::HabitDayStatus;
    using commands::habits::status_text;
    return text_union(s, "HabitDayStatus", {status_text(Met), status_text(Missed), status_text(InProgress),
                                            status_text(Rest), status_text(Inactive), status_text(Future),
                                            status_text(NoData)});
  }
};

}  // namespace tamrix::lib

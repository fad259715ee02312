#include "commands/habits/streaks.h"

#include "commands/goals/calculations/streak_counter.h"
#include "services/goals/goal.h"
#include "services/goals/goal_progress.h"

namespace tamrix::commands::habits {

using goals::calculations::StreakMark;
using goals::queries::usage_on;

namespace {
constexpr int kStreakWindowDays = 365;
}  // namespace

std::string_view status_text(HabitDayStatus s) {
  switch (s) {
    case HabitDayStatus::Met: return "met";
    case HabitDayStatus::Missed: return "missed";
    case HabitDayStatus::InProgress: return "in-progress";
    case HabitDayStatus::Rest: return "rest";
    case HabitDayStatus::Inactive: return "inactive";
    case HabitDayStatus::Future: return "future";
    case HabitDayStatus::NoData: return "no-data";
  }
  return "no-data";
}

Streaks calculate_streaks(const goals::queries::DailyUsage& usage, int64_t target,
                          const std::vector<int32_t>& active_days, const RestDates& rest_dates,
                          support::CivilDate today) {
  goals::calculations::StreakCounter counter;
  for (int k = 0; k < kStreakWindowDays; ++k) {
    const auto day = support::add_days(today, -k);
    if (!services::goals::is_active_weekday(active_days, support::weekday(day))) continue;
    const std::string key = support::format_date(day);
    if (rest_dates.count(key)) continue;
    counter.add(usage_on(usage, key) >= target ? StreakMark::Met : StreakMark::Broken);
  }
  return {counter.current(), counter.best()};
}

WeekStrip calculate_week_statuses(const goals::queries::DailyUsage& usage, int64_t target,
                                  const std::vector<int32_t>& active_days, const RestDates& rest_dates,
                                  support::CivilDate week_start, support::CivilDate today) {
  WeekStrip strip;
  for (int i = 0; i < 7; ++i) {
    const auto day = support::add_days(week_start, i);
    const std::string key = support::format_date(day);
    const int64_t used = usage_on(usage, key);
    strip.percentages.push_back(services::goals::usage_percentage(used, target));
    HabitDayStatus status;
    if (day > today)
      status = HabitDayStatus::Future;
    else if (rest_dates.count(key))
      status = HabitDayStatus::Rest;
    else if (!services::goals::is_active_weekday(active_days, support::weekday(day)))
      status = HabitDayStatus::Inactive;
    else if (used >= target)
      status = HabitDayStatus::Met;
    else if (day == today)
      status = HabitDayStatus::InProgress;
    else if (used == 0)
      status = HabitDayStatus::NoData;
    else
      status = HabitDayStatus::Missed;
    strip.statuses.push_back(status);
  }
  return strip;
}

}  // namespace tamrix::commands::habits

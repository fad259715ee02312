#pragma once
// The habit list: every goal of type "minimum", newest first, with its
// progress in the current period, its streaks and the strip of this week's
// days, all judged by the rule every goal screen shares (goal_days.h). Usage
// comes from one habit batch over the streak window, rest dates from one
// statement.
//
// A disabled habit is listed without usage: progress of 0, streaks 0, seven
// inactive days at 0. An enabled habit's currentMs is what counts of its
// period: today's usage (0 on a rest day or an inactive weekday), or for a
// weekly habit the usage of this week's active days that are no rest days.
// Weekly habits keep streaks of weeks; the strip judges each day alone.
#include <cstdint>
#include <vector>

#include "commands/habits/streaks.h"
#include "database/pool.h"
#include "services/goals/goal_progress.h"
#include "support/dates.h"

namespace tamrix::commands::habits {

struct HabitWithProgress {
  services::goals::Goal goal;
  services::goals::GoalProgress progress;
  uint32_t current_streak = 0;
  uint32_t best_streak = 0;
  std::vector<HabitDayStatus> week_statuses;
  std::vector<double> week_percentages;

  static constexpr std::string_view record_name = "HabitWithProgress";
  TAMRIX_FIELDS(HabitWithProgress, goal, progress, current_streak, best_streak, week_statuses, week_percentages);
};

std::vector<HabitWithProgress> list_habits(database::Pool& pool, support::CivilDate today);

}  // namespace tamrix::commands::habits

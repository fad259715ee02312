#pragma once
// The habit list: every goal of type "minimum", newest first, with its
// progress in the current period, its streaks over the last year and the
// strip of this week's days (streaks.h). Usage comes from one habit batch
// over the 366 days up to today, rest dates from one statement.
//
// A disabled habit is listed without usage: progress of 0, streaks 0, seven
// inactive days at 0. An enabled habit's currentMs is today's usage, or for
// a weekly habit the sum from Monday to Sunday of this week; its streaks and
// strip judge each day against the whole target, weekly or not.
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

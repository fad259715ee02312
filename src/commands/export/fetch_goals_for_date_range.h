#pragma once
// Goal results and pomodoro figures for the full Markdown export. None of
// these fails: a statement that cannot run gives empty lists, a usage of 0
// or all-zero totals. Each runs on the connection its caller holds.
//
// A goal's usage over a span of dates is the goals core's
// (services/goals/goal_usage.h): a category through the one category
// selection, an application by the kind of row it counts with, so a
// browser's time is not counted twice through its "app" and tab rows; a time
// window takes each session's share of it. Only the days the goal counts
// on are measured: its active weekdays that are no rest days.
// The target is the goal's limit for one period: over several days a daily
// goal's limit times its counting days ("daily × 20 days"), and over more
// than a week a weekly goal's limit shared out over the counting days
// ("weekly × 4.3 weeks"). A span without counting days is excused
// ("inactive", or "rest day" when it holds a rest date).
// met: a limit goal used ≤ target; any other goal used ≥ target.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/connection.h"
#include "services/goals/goal.h"
#include "services/pomodoro_timer/state.h"
#include "support/record.h"

namespace tamrix::commands::export_data {

struct ExportGoalStatus {
  std::string name;
  services::goals::GoalType goal_type = services::goals::GoalType::Limit;
  std::string period;     // "daily" or "weekly"
  int64_t used_ms = 0;
  int64_t limit_ms = 0;   // the goal's, for one period
  int64_t target_ms = 0;  // what used_ms is set against
  int64_t diff_ms = 0;    // used − target: negative under the limit or short of the target
  bool met = false;
  std::string basis;                   // the period, or how the target was made of it
  std::optional<std::string> excused;  // no day of the span counts

  static constexpr std::string_view record_name = "ExportGoalStatus";
  TAMRIX_FIELDS(ExportGoalStatus, name, goal_type, period, used_ms, limit_ms, target_ms, diff_ms, met, basis,
                excused | omit);
};

// Goals of any type but "limit", and the limit goals, each in table order.
struct ExportGoals {
  std::vector<ExportGoalStatus> goals;
  std::vector<ExportGoalStatus> limits;
};

struct ExportDayGoals {
  std::string date;
  std::vector<ExportGoalStatus> goals;   // daily minimum goals, then the weekly ones of the date's week
  std::vector<ExportGoalStatus> limits;  // likewise for limits

  static constexpr std::string_view record_name = "ExportDayGoals";
  TAMRIX_FIELDS(ExportDayGoals, date, goals, limits);
};

struct ExportPomodoroRow {
  int64_t start_time = 0;
  std::optional<int64_t> end_time;
  services::pomodoro_timer::PomodoroRowStatus status = services::pomodoro_timer::PomodoroRowStatus::Running;
  int64_t actual_focus_ms = 0;
  int64_t actual_break_ms = 0;
  int32_t completed_sessions = 0;

  static constexpr std::string_view record_name = "ExportPomodoroRow";
  TAMRIX_FIELDS(ExportPomodoroRow, start_time, end_time | omit, status, actual_focus_ms, actual_break_ms,
                completed_sessions);
};


struct ExportPomodoroStats {
  int32_t total = 0;  // every row of the span, running ones included
  int32_t completed = 0;
  int32_t cancelled = 0;
  int64_t focus_ms = 0;
  int64_t break_ms = 0;

  static constexpr std::string_view record_name = "ExportPomodoroStats";
  TAMRIX_FIELDS(ExportPomodoroStats, total, completed, cancelled, focus_ms, break_ms);
};

// Every enabled goal (only those whose period equals `period_filter` when
// given) over first_date … last_date, both included, compared as text.
ExportGoals fetch_goals_for_date_range(database::Connection& conn, const std::string& first_date,
                                       const std::string& last_date, const std::optional<std::string>& period_filter);

std::vector<ExportPomodoroRow> fetch_pomodoro_rows_for_date(database::Connection& conn, const std::string& date);

ExportPomodoroStats fetch_pomodoro_stats_for_range(database::Connection& conn, const std::string& first_date,
                                                   const std::string& last_date);

}  // namespace tamrix::commands::export_data

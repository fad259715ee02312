#pragma once
// The month view of one goal: an entry per day of the month (daily goals) or
// per Monday-to-Sunday week that touches it (weekly goals), and a summary,
// judged by the rule every goal screen shares (calculations/goal_days.h), so
// a habit's month reads here as on its calendar.
//
// The verdicts in this view's words: met; missed → exceeded (a limit's, or a
// minimum goal's failing status); in progress; rest; inactive; future and
// unjudged (before anything was tracked, or a limit's day without usage) →
// no-data. A week's usage is that of its active days that are no rest days,
// over the whole week, also the days outside the month.
//
// Summary: successRate = met ÷ (met + exceeded) × 100 and averageUsageMs =
// the usage of every entry that is not no-data ÷ (met + exceeded), both 0
// without met or exceeded entries; the streaks are the goal's own
// (goal_streaks), not the month's.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commands/goals/calculations/goal_days.h"
#include "services/goals/goal.h"
#include "lib/contract.h"
#include "support/dates.h"
#include "support/fixed_text.h"
#include "support/record.h"

namespace tamrix::commands::goals::queries {

enum class GoalPeriodStatus { Met, Exceeded, InProgress, NoData, Rest, Inactive };
TAMRIX_TEXTS(GoalPeriodStatus, "GoalPeriodStatus", {GoalPeriodStatus::Met, "met"},
             {GoalPeriodStatus::Exceeded, "exceeded"}, {GoalPeriodStatus::InProgress, "in-progress"},
             {GoalPeriodStatus::NoData, "no-data"}, {GoalPeriodStatus::Rest, "rest"},
             {GoalPeriodStatus::Inactive, "inactive"});

GoalPeriodStatus history_status(calculations::Verdict verdict);

// Where a period lies against today.
enum class PeriodTime { NotBegun, Current, Finished };

// A period's status from its usage alone (the week strips of the limit
// lists): not begun → no-data; a limit: over it → exceeded, else current →
// in-progress, no usage → no-data, else met; any other goal: at or over the
// target → met, else current → in-progress, no usage → no-data, else
// exceeded.
GoalPeriodStatus period_status(services::goals::GoalType goal_type, PeriodTime when, int64_t usage_ms,
                               int64_t limit_ms);

struct GoalHistoryEntry {
  std::string date;  // the day, or the week's Monday
  std::string period_label;
  int64_t usage_ms = 0;
  int64_t limit_ms = 0;
  double percentage = 0.0;
  GoalPeriodStatus status = GoalPeriodStatus::NoData;

  static constexpr std::string_view record_name = "GoalHistoryEntry";
  TAMRIX_FIELDS(GoalHistoryEntry, date, period_label, usage_ms, limit_ms, percentage, status);
};

struct GoalHistorySummary {
  int32_t total_periods = 0;
  int32_t met_count = 0;
  int32_t exceeded_count = 0;
  int32_t no_data_count = 0;
  double success_rate = 0.0;
  int32_t current_streak = 0;
  int32_t best_streak = 0;
  int64_t average_usage_ms = 0;

  static constexpr std::string_view record_name = "GoalHistorySummary";
  TAMRIX_FIELDS(GoalHistorySummary, total_periods, met_count, exceeded_count, no_data_count, success_rate,
                current_streak, best_streak, average_usage_ms);
};

struct GoalHistory {
  services::goals::Goal goal;
  std::vector<GoalHistoryEntry> entries;
  GoalHistorySummary summary;

  static constexpr std::string_view record_name = "GoalHistory";
  TAMRIX_FIELDS(GoalHistory, goal, entries, summary);
};

// The entries of the month first … last.
std::vector<GoalHistoryEntry> history_entries(const services::goals::Goal& goal, support::CivilDate first,
                                              support::CivilDate last, const calculations::GoalDays& days);

GoalHistorySummary summarize_history(const std::vector<GoalHistoryEntry>& entries, calculations::Streaks streaks);

}  // namespace tamrix::commands::goals::queries

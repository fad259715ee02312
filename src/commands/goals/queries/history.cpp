#include "commands/goals/queries/history.h"

#include "commands/goals/calculations/streak_counter.h"
#include "services/goals/goal_progress.h"

namespace tamrix::commands::goals::queries {

using services::goals::Goal;
using services::goals::usage_percentage;

using support::CivilDate;

std::string_view status_text(GoalPeriodStatus s) {
  switch (s) {
    case GoalPeriodStatus::Met: return "met";
    case GoalPeriodStatus::Exceeded: return "exceeded";
    case GoalPeriodStatus::InProgress: return "in-progress";
    case GoalPeriodStatus::NoData: return "no-data";
    case GoalPeriodStatus::Rest: return "rest";
    case GoalPeriodStatus::Inactive: return "inactive";
  }
  return "no-data";
}

GoalPeriodStatus period_status(std::string_view goal_type, PeriodTime when, int64_t usage, int64_t limit) {
  using S = GoalPeriodStatus;
  if (when == PeriodTime::NotBegun) return S::NoData;
  if (goal_type == "limit") {
    if (usage > limit) return S::Exceeded;
    if (when == PeriodTime::Current) return S::InProgress;
    return usage == 0 ? S::NoData : S::Met;
  }
  if (usage >= limit) return S::Met;
  if (when == PeriodTime::Current) return S::InProgress;
  return usage == 0 ? S::NoData : S::Exceeded;
}

namespace {

PeriodTime time_of(CivilDate first, CivilDate last, CivilDate today) {
  if (first > today) return PeriodTime::NotBegun;
  if (last < today) return PeriodTime::Finished;
  return PeriodTime::Current;
}

GoalHistoryEntry entry(const Goal& goal, CivilDate first, CivilDate last, CivilDate today, std::string label,
                       int64_t usage) {
  return GoalHistoryEntry{support::format_date(first),
                          std::move(label),
                          usage,
                          goal.limit_ms,
                          usage_percentage(usage, goal.limit_ms),
                          period_status(goal.type, time_of(first, last, today), usage, goal.limit_ms)};
}

}  // namespace

std::vector<GoalHistoryEntry> history_entries(const Goal& goal, CivilDate first, CivilDate last, CivilDate today,
                                              const queries::DailyUsage& usage) {
  std::vector<GoalHistoryEntry> out;
  if (goal.period == "weekly") {
    for (auto monday = support::week_start(first); monday <= last; monday = support::add_days(monday, 7)) {
      const auto sunday = support::add_days(monday, 6);
      int64_t total = 0;
      for (int i = 0; i < 7; ++i) total += queries::usage_on(usage, support::format_date(support::add_days(monday, i)));
      out.push_back(entry(goal, monday, sunday, today,
                          support::format_month_day(monday) + " - " + support::format_month_day(sunday), total));
    }
    return out;
  }
  for (auto day = first; day <= last; day = support::add_days(day, 1))
    out.push_back(entry(goal, day, day, today, support::format_month_day(day),
                        queries::usage_on(usage, support::format_date(day))));
  return out;
}

GoalHistorySummary summarize_history(const std::vector<GoalHistoryEntry>& entries) {
  GoalHistorySummary s;
  s.total_periods = static_cast<int32_t>(entries.size());
  int64_t counted_usage = 0;
  for (const auto& e : entries) {
    if (e.status == GoalPeriodStatus::Met) ++s.met_count;
    if (e.status == GoalPeriodStatus::Exceeded) ++s.exceeded_count;
    if (e.status == GoalPeriodStatus::NoData)
      ++s.no_data_count;
    else
      counted_usage += e.usage_ms;
  }
  const int32_t judged = s.met_count + s.exceeded_count;
  if (judged > 0) {
    s.success_rate = static_cast<double>(s.met_count) / judged * 100.0;
    s.average_usage_ms = counted_usage / judged;
  }
  calculations::StreakCounter streaks;
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    streaks.add(it->status == GoalPeriodStatus::Met        ? calculations::StreakMark::Met
                : it->status == GoalPeriodStatus::Exceeded ? calculations::StreakMark::Broken
                                                           : calculations::StreakMark::Pass);
  }
  s.current_streak = static_cast<int32_t>(streaks.current());
  s.best_streak = static_cast<int32_t>(streaks.best());
  return s;
}

}  // namespace tamrix::commands::goals::queries

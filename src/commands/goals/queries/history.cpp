#include "commands/goals/queries/history.h"

#include "services/goals/goal_progress.h"

namespace tamrix::commands::goals::queries {

using services::goals::Goal;
using services::goals::usage_percentage;

using support::CivilDate;

GoalPeriodStatus period_status(services::goals::GoalType goal_type, PeriodTime when, int64_t usage, int64_t limit) {
  using S = GoalPeriodStatus;
  if (when == PeriodTime::NotBegun) return S::NoData;
  if (goal_type == services::goals::GoalType::Limit) {
    if (usage > limit) return S::Exceeded;
    if (when == PeriodTime::Current) return S::InProgress;
    return usage == 0 ? S::NoData : S::Met;
  }
  if (usage >= limit) return S::Met;
  if (when == PeriodTime::Current) return S::InProgress;
  return usage == 0 ? S::NoData : S::Exceeded;
}

GoalPeriodStatus history_status(calculations::Verdict v) {
  using calculations::Verdict;
  switch (v) {
    case Verdict::Met: return GoalPeriodStatus::Met;
    case Verdict::Missed: return GoalPeriodStatus::Exceeded;
    case Verdict::InProgress: return GoalPeriodStatus::InProgress;
    case Verdict::Rest: return GoalPeriodStatus::Rest;
    case Verdict::Inactive: return GoalPeriodStatus::Inactive;
    case Verdict::Future:
    case Verdict::Unjudged: return GoalPeriodStatus::NoData;
  }
  return GoalPeriodStatus::NoData;
}

namespace {

GoalHistoryEntry entry(const Goal& goal, CivilDate start, std::string label, const calculations::Judged& j) {
  return GoalHistoryEntry{support::format_date(start), std::move(label), j.usage_ms, goal.limit_ms,
                          usage_percentage(j.usage_ms, goal.limit_ms), history_status(j.verdict)};
}

}  // namespace

std::vector<GoalHistoryEntry> history_entries(const Goal& goal, CivilDate first, CivilDate last,
                                              const calculations::GoalDays& days) {
  std::vector<GoalHistoryEntry> out;
  if (goal.period == "weekly") {
    for (auto monday = support::week_start(first); monday <= last; monday = support::add_days(monday, 7)) {
      const auto sunday = support::add_days(monday, 6);
      out.push_back(entry(goal, monday, support::format_month_day(monday) + " - " + support::format_month_day(sunday),
                          calculations::judge_week(days, monday)));
    }
    return out;
  }
  for (auto day = first; day <= last; day = support::add_days(day, 1))
    out.push_back(entry(goal, day, support::format_month_day(day), calculations::judge_day(days, day)));
  return out;
}

GoalHistorySummary summarize_history(const std::vector<GoalHistoryEntry>& entries, calculations::Streaks streaks) {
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
  s.success_rate = calculations::success_rate(s.met_count, s.exceeded_count);
  if (judged > 0) s.average_usage_ms = counted_usage / judged;
  s.current_streak = static_cast<int32_t>(streaks.current);
  s.best_streak = static_cast<int32_t>(streaks.best);
  return s;
}

}  // namespace tamrix::commands::goals::queries

// Prints every record the page can see, as {"<name>": [{"key", "optional",
// "list", "omit", "defaulted"}…]} in declared key order, for the check of the
// page's types against the core (page_types_match.mjs).
#include <cstdio>
#include <tuple>

#include "commands/browser.h"
#include "commands/categories.h"
#include "commands/export/fetch_goals_for_date_range.h"
#include "commands/export/model.h"
#include "commands/goals/queries/goal_sessions.h"
#include "commands/goals/queries/history.h"
#include "commands/goals/queries/notifications.h"
#include "commands/goals/queries/week_statuses.h"
#include "commands/goals/validators/goal_input.h"
#include "commands/habits/calendar.h"
#include "commands/habits/get_all.h"
#include "commands/habits/rest_days.h"
#include "commands/helpers/session_records.h"
#include "commands/helpers/summary_records.h"
#include "commands/pomodoro/custom_apps.h"
#include "commands/pomodoro/history.h"
#include "commands/projects.h"
#include "commands/tracker/app_lists.h"
#include "commands/tracker/productivity_score.h"
#include "commands/tracker/report_commands.h"
#include "commands/tracker/switch_metrics.h"
#include "commands/update_check.h"
#include "event_loops/capture_events.h"
#include "services/activity_tracker/tracker.h"
#include "services/goals/goal.h"
#include "services/goals/goal_progress.h"
#include "services/goals/limit_block.h"
#include "services/pomodoro_timer/blocking.h"
#include "services/pomodoro_timer/state.h"
#include "support/record.h"
#include "tracking/sub_app_context.h"
#include "types/defaults/tables.h"
#include "types/settings.h"

namespace {

using namespace tamrix;

// An update's edit also reads null (as "clear") and absence.
template <class M>
struct is_edit : std::false_type {};
template <class V>
struct is_edit<commands::goals::validators::FieldEdit<V>> : std::true_type {};

template <class T, class M>
Json field_shape(const support::Field<T, M>& f) {
  return {{"key", std::string(f.key)},
          {"optional", support::is_optional<M>::value || is_edit<M>::value},
          {"list", support::is_list<M>::value},
          {"omit", f.absent == support::Absent::Omit},
          {"defaulted", f.defaulted}};
}

template <class... Ts>
Json shapes() {
  Json out = Json::object();
  auto add = [&out]<class T>(std::type_identity<T>) {
    Json keys = Json::array();
    std::apply([&](const auto&... f) { (keys.push_back(field_shape(f)), ...); }, support::Record<T>::fields);
    out[std::string(support::Record<T>::name)] = std::move(keys);
  };
  (add(std::type_identity<Ts>{}), ...);
  return out;
}

}  // namespace

int main() {
  namespace cmd = commands;
  namespace ex = commands::export_data;
  namespace goals = commands::goals;
  namespace q = commands::goals::queries;
  namespace timer = services::pomodoro_timer;
  const Json all = shapes<
      types::AppSettings, types::defaults::AppMapping, types::defaults::DomainMapping, cmd::UpdateCheckResult,
      cmd::helpers::IdlePeriod, cmd::helpers::AppSession, cmd::helpers::ActivityEvent, cmd::helpers::SummarySession,
      cmd::helpers::DomainSummary, cmd::helpers::ProjectSummary, cmd::helpers::AppSummary, cmd::helpers::DailySummary,
      cmd::tracker::EventQueryOptions, cmd::tracker::ScoreBreakdown, cmd::tracker::ProductivityScore,
      cmd::tracker::ContextSwitchStats, cmd::tracker::TrackedApp, cmd::tracker::SubAppUsage, cmd::tracker::SubAppName,
      cmd::tracker::TrackerStats, cmd::AppCategory, cmd::BrowserSummary, cmd::CurrentTab, cmd::CurrentProject,
      services::goals::Goal, goals::validators::GoalCreateInput, goals::validators::GoalUpdateInput, services::goals::GoalProgress,
      services::goals::LimitBlock, q::GoalWithWeekProgress, q::GoalHistoryEntry, q::GoalHistorySummary, q::GoalHistory,
      q::GoalSession, q::GoalSessions, q::GoalNotification, cmd::habits::HabitWithProgress,
      cmd::habits::HabitCalendarDay, cmd::habits::HabitCalendarStats, cmd::habits::HabitCalendar,
      cmd::habits::RestDay, timer::PomodoroAllowedTarget, timer::PomodoroConfig, timer::PomodoroState,
      timer::PomodoroStartInput, timer::PomodoroBlockedPayload, cmd::pomodoro::PomodoroSession,
      cmd::pomodoro::PomodoroInterval, cmd::pomodoro::PomodoroAppUsage, cmd::pomodoro::PomodoroCustomApp,
      cmd::pomodoro::SelectedApp, services::activity_tracker::CurrentApp, event_loops::FocusChangedPayload,
      event_loops::TabChangedPayload, event_loops::LimitBlockedPayload, event_loops::InputPayload,
      event_loops::ActivityUpdatePayload, ex::ExportProgress, ex::ExportDateRange, ex::ExportDateSpan,
      ex::ProductivityBreakdown, ex::TopApp, ex::TabExport, ex::GitInfo, ex::ProjectExport, ex::EventExport,
      ex::SessionExport, ex::IdleGap, ex::DaySummary, ex::DayExport, ex::ExportMeta, ex::ExportSummary,
      ex::ExportData, ex::ExportGoalStatus, ex::ExportDayGoals, ex::ExportPomodoroRow, ex::ExportDayPomodoro,
      ex::ExportPomodoroStats, tracking::ProjectFileContext, tracking::TabContext, tracking::PageTitleContext,
      tracking::TabRowContext, tracking::ProjectRowContext, tracking::AppRowContext>();
  std::puts(all.dump(2).c_str());
  return 0;
}

#include "command_keys.h"

#include <algorithm>

namespace tamrix::fuzz {
namespace {

constexpr bool kReq = true;
constexpr bool kOpt = false;

using K = Kind;

}  // namespace

const std::map<std::string_view, std::vector<KeySpec>>& command_keys() {
  static const std::map<std::string_view, std::vector<KeySpec>> table = {
      // application, windows, launch at login, permissions
      {"app_version", {}},
      {"app_quit", {}},
      {"app_focus", {{"name", K::AppName, kReq}}},
      {"app_open_download_page", {}},
      {"app_check_update", {}},
      {"app_get_icon", {{"bundleId", K::BundleId, kReq}}},
      {"window_show", {}},
      {"window_hide", {}},
      {"window_toggle", {}},
      {"window_show_overlay", {}},
      {"window_hide_overlay", {}},
      {"window_hide_limit_overlay", {}},
      {"window_show_goal", {{"goalId", K::GoalId, kReq}}},
      {"window_show_updates", {}},
      {"autostart_is_enabled", {}},
      {"autostart_enable", {}},
      {"autostart_disable", {}},
      {"autostart_open_settings", {}},
      {"permission_check", {{"permissionType", K::PermissionType, kReq}}},
      {"permission_request", {{"permissionType", K::PermissionType, kReq}}},
      {"permission_open_settings", {{"permissionType", K::PermissionType, kOpt}}},
      // settings and the default tables
      {"settings_get_all", {}},
      {"settings_get", {{"key", K::SettingKey, kReq}}},
      {"settings_set", {{"key", K::SettingKey, kReq}, {"value", K::AnyValue, kReq}}},
      {"get_all_app_defaults", {}},
      {"get_all_domain_defaults", {}},
      {"save_app_defaults", {{"apps", K::AppRows, kReq}}},
      {"save_domain_defaults", {{"domains", K::DomainRows, kReq}}},
      {"get_defaults_path", {}},
      // categories
      {"category_get", {{"bundleId", K::BundleId, kReq}}},
      {"category_get_all", {}},
      {"category_get_available", {}},
      {"category_set",
       {{"bundleId", K::BundleId, kReq},
        {"appName", K::AppName, kReq},
        {"category", K::Category, kReq},
        {"productivityType", K::Productivity, kOpt},
        {"subApp", K::Domain, kOpt}}},
      {"category_remove", {{"bundleId", K::BundleId, kReq}, {"subApp", K::Domain, kOpt}}},
      // capture control
      {"tracker_start", {}},
      {"tracker_stop", {}},
      {"tracker_status", {}},
      {"tracker_get_current_app", {}},
      {"input_start", {}},
      {"input_stop", {}},
      {"input_status", {}},
      // reports
      {"tracker_get_all_apps", {}},
      {"tracker_get_sub_apps", {{"bundleId", K::BundleId, kReq}}},
      {"tracker_get_all_sub_app_names", {}},
      {"tracker_get_stats", {}},
      {"tracker_clear_data", {}},
      {"tracker_get_recent_events", {{"limit", K::Count, kOpt}, {"options", K::EventOptions, kOpt}}},
      {"tracker_get_events_for_date", {{"date", K::Date, kReq}, {"options", K::EventOptions, kOpt}}},
      {"tracker_get_app_events", {{"bundleId", K::BundleId, kOpt}, {"options", K::EventOptions, kOpt}}},
      {"tracker_get_timeline", {{"startDate", K::Date, kOpt}, {"endDate", K::Date, kOpt}}},
      {"tracker_get_context_switch_stats", {{"startDate", K::Date, kOpt}, {"endDate", K::Date, kOpt}}},
      {"tracker_get_productivity_score", {{"startDate", K::Date, kOpt}, {"endDate", K::Date, kOpt}}},
      {"tracker_get_daily_summary", {{"date", K::Date, kReq}}},
      {"tracker_get_today_summary", {}},
      {"tracker_get_history", {{"days", K::Count, kOpt}}},
      {"tracker_get_range_summary", {{"startDate", K::Date, kReq}, {"endDate", K::Date, kReq}}},
      {"project_get_sessions",
       {{"projectName", K::Project, kReq},
        {"bundleId", K::BundleId, kOpt},
        {"date", K::Date, kOpt},
        {"limit", K::Count, kOpt}}},
      {"project_get_top", {{"date", K::Date, kOpt}, {"bundleId", K::BundleId, kOpt}, {"limit", K::Count, kOpt}}},
      {"project_get_for_date", {{"date", K::Date, kReq}, {"bundleId", K::BundleId, kOpt}, {"limit", K::Count, kOpt}}},
      {"project_get_today", {{"bundleId", K::BundleId, kOpt}, {"limit", K::Count, kOpt}}},
      {"project_get_current", {}},
      {"browser_get_summary", {{"date", K::Date, kOpt}}},
      {"browser_get_top_domains", {{"date", K::Date, kOpt}, {"limit", K::Count, kOpt}}},
      {"browser_get_tabs_for_domain",
       {{"domain", K::Domain, kReq}, {"date", K::Date, kOpt}, {"bundleId", K::BundleId, kOpt}, {"limit", K::Count, kOpt}}},
      {"browser_search_tabs", {{"query", K::Domain, kReq}, {"limit", K::Count, kOpt}}},
      {"browser_get_tabs_for_date", {{"date", K::Date, kReq}, {"bundleId", K::BundleId, kOpt}, {"limit", K::Count, kOpt}}},
      {"browser_get_today_tabs", {{"bundleId", K::BundleId, kOpt}, {"limit", K::Count, kOpt}}},
      {"browser_get_recent_tabs", {{"bundleId", K::BundleId, kOpt}, {"limit", K::Count, kOpt}}},
      {"browser_get_current_tab", {}},
      // goals and habits
      {"goals_get_all", {}},
      {"goals_get", {{"id", K::GoalId, kReq}}},
      {"goals_create", {{"input", K::GoalInput, kReq}}},
      {"goals_update", {{"id", K::GoalId, kReq}, {"updates", K::GoalUpdates, kReq}}},
      {"goals_delete", {{"id", K::GoalId, kReq}}},
      {"goals_get_sessions", {{"id", K::GoalId, kReq}, {"startDate", K::Date, kOpt}, {"endDate", K::Date, kOpt}}},
      {"goals_get_progress", {{"id", K::GoalId, kReq}}},
      {"goals_get_progress_for_dates",
       {{"id", K::GoalId, kReq}, {"startDate", K::Date, kReq}, {"endDate", K::Date, kReq}}},
      {"goals_get_all_progress", {}},
      {"goals_get_all_progress_for_dates", {{"startDate", K::Date, kReq}, {"endDate", K::Date, kReq}}},
      {"goals_get_current_limit_block", {}},
      {"goals_extend_limit", {{"goalId", K::GoalId, kReq}}},
      {"goals_get_extensions", {{"goalId", K::GoalId, kReq}}},
      {"goals_get_history", {{"id", K::GoalId, kReq}, {"month", K::Month, kReq}}},
      {"goals_get_all_with_week_progress", {{"goalType", K::GoalType, kOpt}, {"enabled", K::Flag, kOpt}}},
      {"goals_check_limits", {}},
      {"goals_check_app_blocking",
       {{"bundleId", K::BundleId, kReq}, {"appName", K::AppName, kReq}, {"subApp", K::Domain, kOpt}}},
      {"habits_get_all", {}},
      {"habits_get_calendar", {{"goalId", K::GoalId, kReq}, {"month", K::Month, kReq}}},
      {"habits_get_rest_days", {{"goalId", K::GoalId, kReq}, {"startDate", K::Date, kReq}, {"endDate", K::Date, kReq}}},
      {"habits_add_rest_day", {{"goalId", K::GoalId, kReq}, {"date", K::Date, kReq}, {"reason", K::Text, kOpt}}},
      {"habits_remove_rest_day", {{"goalId", K::GoalId, kReq}, {"date", K::Date, kReq}}},
      {"habits_update_active_days", {{"goalId", K::GoalId, kReq}, {"activeDays", K::Weekdays, kReq}}},
      // pomodoro
      {"pomodoro_start", {{"input", K::PomodoroInput, kReq}}},
      {"pomodoro_pause", {}},
      {"pomodoro_resume", {}},
      {"pomodoro_skip_focus", {}},
      {"pomodoro_skip_break", {}},
      {"pomodoro_stop", {}},
      {"pomodoro_get_state", {}},
      {"pomodoro_dismiss", {}},
      {"pomodoro_get_sessions", {{"startDate", K::Date, kOpt}, {"endDate", K::Date, kOpt}}},
      {"pomodoro_get_today_sessions", {}},
      {"pomodoro_get_session_intervals", {{"sessionId", K::SessionId, kReq}}},
      {"pomodoro_get_session_app_usage", {{"sessionId", K::SessionId, kReq}}},
      {"pomodoro_select_custom_app", {}},
      {"pomodoro_add_custom_app",
       {{"bundleId", K::BundleId, kReq}, {"appName", K::AppName, kReq}, {"appPath", K::FileName, kOpt}}},
      {"pomodoro_get_custom_apps", {}},
      {"pomodoro_remove_custom_app", {{"bundleId", K::BundleId, kReq}}},
      // export
      {"export_for_llm", {{"startDate", K::Date, kReq}, {"endDate", K::Date, kReq}, {"format", K::ExportFormat, kReq}}},
      {"export_to_markdown", {{"startDate", K::Date, kReq}, {"endDate", K::Date, kReq}}},
      {"export_get_date_range", {}},
      {"export_get_available_dates", {}},
      {"export_save_file", {{"content", K::Text, kReq}, {"defaultFilename", K::FileName, kReq}}},
  };
  return table;
}

KeyTableGaps key_table_gaps(const std::vector<std::string>& registered) {
  KeyTableGaps gaps;
  const auto& table = command_keys();
  for (const auto& name : registered)
    if (!table.contains(name)) gaps.missing.push_back(name);
  for (const auto& [name, _] : table)
    if (std::find(registered.begin(), registered.end(), name) == registered.end()) gaps.stale.emplace_back(name);
  std::sort(gaps.missing.begin(), gaps.missing.end());
  return gaps;
}

}  // namespace tamrix::fuzz

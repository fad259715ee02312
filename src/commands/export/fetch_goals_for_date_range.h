#pragma once
// Goal results and pomodoro figures for the full Markdown export. None of
// these fails: a statement that cannot run gives empty lists, a usage of 0
// or all-zero totals. Each runs on the connection its caller holds.
//
// A goal's usage over a span of dates is the goals core's
// (goals/calculations/goal_usage.h): a category through the one category
// selection, an application by the kind of row it counts with, so a
// browser's time is not counted twice through its "app" and tab rows; a time
// window takes each session's share of it.
// met: a limit goal used ≤ limit; any other goal used ≥ limit.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "database/connection.h"
#include "support/record.h"

namespace tamrix::commands::export_data {

struct ExportGoalStatus {
  std::string name;
  std::string goal_type;  // "limit" or "minimum"
  std::string period;     // "daily" or "weekly"
  int64_t used_ms = 0;
  int64_t limit_ms = 0;
  int64_t diff_ms = 0;  // used − limit: negative under the limit or short of the target
  bool met = false;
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
};

struct ExportPomodoroRow {
  int64_t start_time = 0;
  std::optional<int64_t> end_time;
  std::string status;  // "running", "completed" or "cancelled"
  int64_t actual_focus_ms = 0;
  int64_t actual_break_ms = 0;
  int32_t completed_sessions = 0;
};

struct ExportDayPomodoro {
  std::string date;
  std::vector<ExportPomodoroRow> sessions;  // by start time
};

struct ExportPomodoroStats {
  int32_t total = 0;  // every row of the span, running ones included
  int32_t completed = 0;
  int32_t cancelled = 0;
  int64_t focus_ms = 0;
  int64_t break_ms = 0;
};

// Every enabled goal (only those whose period equals `period_filter` when
// given) over first_date … last_date, both included, compared as text.
ExportGoals fetch_goals_for_date_range(database::Connection& conn, const std::string& first_date,
                                       const std::string& last_date, const std::optional<std::string>& period_filter);

std::vector<ExportPomodoroRow> fetch_pomodoro_rows_for_date(database::Connection& conn, const std::string& date);

ExportPomodoroStats fetch_pomodoro_stats_for_range(database::Connection& conn, const std::string& first_date,
                                                   const std::string& last_date);

}  // namespace tamrix::commands::export_data

namespace tamrix::support {

template <>
struct Record<commands::export_data::ExportGoalStatus> {
  using T = commands::export_data::ExportGoalStatus;
  static constexpr std::string_view name = "ExportGoalStatus";
  static constexpr auto fields =
      std::tuple{field("name", &T::name),      field("goalType", &T::goal_type), field("period", &T::period),
                 field("usedMs", &T::used_ms), field("limitMs", &T::limit_ms),   field("diffMs", &T::diff_ms),
                 field("met", &T::met)};
};

template <>
struct Record<commands::export_data::ExportDayGoals> {
  using T = commands::export_data::ExportDayGoals;
  static constexpr std::string_view name = "ExportDayGoals";
  static constexpr auto fields =
      std::tuple{field("date", &T::date), field("goals", &T::goals), field("limits", &T::limits)};
};

template <>
struct Record<commands::export_data::ExportPomodoroRow> {
  using T = commands::export_data::ExportPomodoroRow;
  static constexpr std::string_view name = "ExportPomodoroRow";
  static constexpr auto fields = std::tuple{field("startTime", &T::start_time),
                                            field("endTime", &T::end_time, Absent::Omit),
                                            field("status", &T::status),
                                            field("actualFocusMs", &T::actual_focus_ms),
                                            field("actualBreakMs", &T::actual_break_ms),
                                            field("completedSessions", &T::completed_sessions)};
};

template <>
struct Record<commands::export_data::ExportDayPomodoro> {
  using T = commands::export_data::ExportDayPomodoro;
  static constexpr std::string_view name = "ExportDayPomodoro";
  static constexpr auto fields = std::tuple{field("date", &T::date), field("sessions", &T::sessions)};
};

template <>
struct Record<commands::export_data::ExportPomodoroStats> {
  using T = commands::export_data::ExportPomodoroStats;
  static constexpr std::string_view name = "ExportPomodoroStats";
  static constexpr auto fields =
      std::tuple{field("total", &T::total), field("completed", &T::completed), field("cancelled", &T::cancelled),
                 field("focusMs", &T::focus_ms), field("breakMs", &T::break_ms)};
};

}  // namespace tamrix::support

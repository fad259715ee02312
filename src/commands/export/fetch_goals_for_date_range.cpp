#include "commands/export/fetch_goals_for_date_range.h"

#include "database/rows.h"
#include "services/goals/category_sessions.h"
#include "services/goals/goal_usage.h"

namespace tamrix::commands::export_data {
namespace {

using database::read_i32;
using database::read_i64;
using database::read_opt_i64;
using database::read_opt_text;
using database::read_text;

struct ExportGoalRow {
  int64_t id = 0;
  std::string name;
  std::string type;
  std::string target_type;
  std::string target_value;
  std::optional<std::string> sub_target;
  int64_t limit_ms = 0;
  std::string period;
  std::optional<int64_t> time_window_start;
  std::optional<int64_t> time_window_end;
};

std::vector<ExportGoalRow> read_enabled_goals(database::Connection& conn) {
  std::vector<ExportGoalRow> rows;
  try {
    auto& stmt = conn.cached(
        "SELECT id, name, type, target_type, target_value, sub_target, limit_ms, period, time_window_start, "
        "time_window_end FROM goals WHERE enabled = 1");
    while (stmt.executeStep()) {
      try {
        rows.push_back({read_i64(stmt, 0), read_text(stmt, 1), read_text(stmt, 2), read_text(stmt, 3),
                        read_text(stmt, 4), read_opt_text(stmt, 5), read_i64(stmt, 6), read_text(stmt, 7),
                        read_opt_i64(stmt, 8), read_opt_i64(stmt, 9)});
      } catch (const database::RowError&) {
      }
    }
  } catch (const std::exception&) {
    return {};
  }
  return rows;
}

services::goals::Goal as_goal(const ExportGoalRow& row) {
  services::goals::Goal goal;
  goal.target_type = row.target_type;
  goal.target_value = row.target_value;
  goal.sub_target = row.sub_target;
  goal.time_window_start = row.time_window_start;
  goal.time_window_end = row.time_window_end;
  return goal;
}

// The category goals' rows of the span, by one selection for all of them.
std::vector<services::goals::CategorySession> category_rows(database::Connection& conn,
                                                           const std::vector<ExportGoalRow>& rows,
                                                           const std::string& first, const std::string& last) {
  std::vector<std::string> categories;
  for (const auto& row : rows)
    if (row.target_type != "app") categories.push_back(row.target_value);
  if (categories.empty()) return {};
  try {
    return services::goals::select_category_sessions(conn, {categories, first, last, true});
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

ExportGoals fetch_goals_for_date_range(database::Connection& conn, const std::string& first_date,
                                       const std::string& last_date, const std::optional<std::string>& period_filter) {
  auto rows = read_enabled_goals(conn);
  if (period_filter) std::erase_if(rows, [&](const ExportGoalRow& row) { return row.period != *period_filter; });
  // The goals core measures, so the export counts the minutes the goal
  // screens count.
  const auto by_category = category_rows(conn, rows, first_date, last_date);
  ExportGoals out;
  for (const auto& row : rows) {
    const auto goal = as_goal(row);
    int64_t used = 0;
    if (row.target_type != "app") {
      used = services::goals::category_rows_usage(goal, by_category);
    } else {
      try {
        used = services::goals::goal_usage_on(conn, goal, first_date, last_date);
      } catch (const std::exception&) {
        used = 0;
      }
    }
    ExportGoalStatus status{row.name, row.type, row.period, used, row.limit_ms, used - row.limit_ms, false};
    if (row.type == "limit") {
      status.met = used <= row.limit_ms;
      out.limits.push_back(std::move(status));
    } else {
      status.met = used >= row.limit_ms;
      out.goals.push_back(std::move(status));
    }
  }
  return out;
}

std::vector<ExportPomodoroRow> fetch_pomodoro_rows_for_date(database::Connection& conn, const std::string& date) {
  std::vector<ExportPomodoroRow> rows;
  try {
    auto& stmt = conn.cached(
        "SELECT start_time, end_time, status, actual_focus_ms, actual_break_ms, completed_sessions "
        "FROM pomodoro_sessions WHERE date = ?1 ORDER BY start_time ASC");
    stmt.bind(1, date);
    while (stmt.executeStep()) {
      try {
        rows.push_back({read_i64(stmt, 0), read_opt_i64(stmt, 1), read_text(stmt, 2), read_i64(stmt, 3),
                        read_i64(stmt, 4), read_i32(stmt, 5)});
      } catch (const database::RowError&) {
      }
    }
  } catch (const std::exception&) {
    // A failed step keeps the rows read so far.
  }
  return rows;
}

ExportPomodoroStats fetch_pomodoro_stats_for_range(database::Connection& conn, const std::string& first_date,
                                                   const std::string& last_date) {
  try {
    auto& stmt = conn.cached(
        "SELECT COUNT(*) as total, "
        "SUM(CASE WHEN status = 'completed' THEN 1 ELSE 0 END) as completed, "
        "SUM(CASE WHEN status = 'cancelled' THEN 1 ELSE 0 END) as cancelled, "
        "COALESCE(SUM(actual_focus_ms), 0) as focus, "
        "COALESCE(SUM(actual_break_ms), 0) as break_time "
        "FROM pomodoro_sessions WHERE date BETWEEN ?1 AND ?2");
    stmt.bind(1, first_date);
    stmt.bind(2, last_date);
    if (!stmt.executeStep()) return {};
    ExportPomodoroStats stats;
    const int32_t total = read_i32(stmt, 0);
    // Over no rows the two SUMs are NULL, which the zero answer covers.
    if (total == 0) {
      stmt.reset();
      return {};
    }
    stats = {total, read_i32(stmt, 1), read_i32(stmt, 2), read_i64(stmt, 3), read_i64(stmt, 4)};
    stmt.reset();
    return stats;
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace tamrix::commands::export_data

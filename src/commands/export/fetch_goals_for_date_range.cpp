#include "commands/export/fetch_goals_for_date_range.h"

#include <map>
#include <set>

#include <fmt/format.h>

#include "commands/export/build_export_data.h"
#include "database/record_rows.h"
#include "services/goals/category_sessions.h"
#include "services/goals/goal_usage.h"
#include "support/dates.h"

namespace tamrix::commands::export_data {
namespace {

using database::read_i32;
using database::read_i64;
using database::read_text;

std::vector<services::goals::Goal> read_enabled_goals(database::Connection& conn) {
  static const std::string sql =
      "SELECT " + std::string(services::goals::GOAL_COLUMNS) + " FROM goals WHERE enabled = 1";
  try {
    return services::goals::collect_goal_rows(conn.cached(sql));
  } catch (const std::exception&) {
    return {};
  }
}

// goal id → its rest dates of the span
std::map<int64_t, std::set<std::string>> read_rest_dates(database::Connection& conn, const std::string& first,
                                                        const std::string& last) {
  std::map<int64_t, std::set<std::string>> out;
  try {
    auto& stmt = conn.cached("SELECT goal_id, date FROM goal_rest_days WHERE date BETWEEN ?1 AND ?2");
    stmt.bind(1, first);
    stmt.bind(2, last);
    while (stmt.executeStep()) {
      try {
        out[read_i64(stmt, 0)].insert(read_text(stmt, 1));
      } catch (const database::RowError&) {
      }
    }
    stmt.reset();
  } catch (const std::exception&) {
    return {};
  }
  return out;
}

// The runs of consecutive days of first … last on which the goal counts (an
// active weekday that is no rest date), as (first, last) date texts.
std::vector<std::pair<std::string, std::string>> counted_runs(const services::goals::Goal& goal,
                                                              const std::set<std::string>& rest,
                                                              const std::vector<std::string>& dates) {
  std::vector<std::pair<std::string, std::string>> runs;
  bool open = false;
  for (const auto& date : dates) {
    const bool counts = services::goals::is_active_weekday(goal.active_days, support::weekday(*support::parse_date(date))) &&
                        !rest.count(date);
    if (counts && open)
      runs.back().second = date;
    else if (counts)
      runs.emplace_back(date, date);
    open = counts;
  }
  return runs;
}

int32_t active_weekdays(const services::goals::Goal& goal) {
  int32_t n = 0;
  for (int day = 1; day <= 7; ++day) n += services::goals::is_active_weekday(goal.active_days, day) ? 1 : 0;
  return n;
}

// The category goals' rows of the span, read by one selection for all of
// them: each category's minutes by date, and the rows themselves only for a
// category that a goal measures through a time window. A span of heavy use
// holds tens of thousands of rows; copies of them all for every goal were
// most of the export's fresh memory.
class CategoryRows {
 public:
  CategoryRows(database::Connection& conn, const std::vector<services::goals::Goal>& goals, const std::string& first,
               const std::string& last) {
    services::goals::CategorySessionFilter filter{{}, first, last, true};
    for (const auto& goal : goals) {
      if (goal.target_type == "app") continue;
      filter.categories.push_back(goal.target_value);
      if (goal.has_time_window()) windowed_.insert(goal.target_value);
    }
    if (filter.categories.empty()) return;
    try {
      services::goals::visit_category_sessions(conn, filter, [&](const services::goals::CategorySession& row) {
        ms_by_date_[row.category][row.date] += row.duration_ms.value_or(0);
        if (windowed_.count(row.category)) rows_[row.category].push_back(row);
      });
    } catch (const std::exception&) {
      ms_by_date_.clear();
      rows_.clear();
    }
  }

  // The goal's usage on first … last: its category's rows, each whole or by
  // its share of the goal's time window.
  int64_t usage(const services::goals::Goal& goal, const std::string& first, const std::string& last) const {
    if (!goal.has_time_window()) {
      int64_t used = 0;
      if (const auto days = ms_by_date_.find(goal.target_value); days != ms_by_date_.end())
        for (auto day = days->second.lower_bound(first); day != days->second.end() && day->first <= last; ++day)
          used += day->second;
      return used;
    }
    const auto all = rows_.find(goal.target_value);
    if (all == rows_.end()) return 0;
    std::vector<services::goals::CategorySession> rows;
    for (const auto& row : all->second)
      if (row.date >= first && row.date <= last) rows.push_back(row);
    return services::goals::category_rows_usage(goal, rows);
  }

 private:
  std::set<std::string> windowed_;
  std::map<std::string, std::map<std::string, int64_t>> ms_by_date_;
  std::map<std::string, std::vector<services::goals::CategorySession>> rows_;
};

}  // namespace

ExportGoals fetch_goals_for_date_range(database::Connection& conn, const std::string& first_date,
                                       const std::string& last_date, const std::optional<std::string>& period_filter) {
  auto goals = read_enabled_goals(conn);
  if (period_filter) std::erase_if(goals, [&](const services::goals::Goal& g) { return g.period != *period_filter; });
  const auto dates = generate_date_range(first_date, last_date);
  const auto rest_dates = read_rest_dates(conn, first_date, last_date);
  // The goals core measures, so the export counts the minutes the goal
  // screens count.
  const CategoryRows by_category(conn, goals, first_date, last_date);
  static const std::set<std::string> kNoRest;
  ExportGoals out;
  for (const auto& goal : goals) {
    const auto r = rest_dates.find(goal.id);
    const auto& rest = r == rest_dates.end() ? kNoRest : r->second;
    int64_t used = 0;
    int32_t counted_days = 0;
    bool rested = false;
    for (const auto& [first, last] : counted_runs(goal, rest, dates)) {
      counted_days += static_cast<int32_t>(support::days_between(*support::parse_date(first), *support::parse_date(last)) + 1);
      if (goal.target_type != "app") {
        used += by_category.usage(goal, first, last);
      } else {
        try {
          used += services::goals::goal_usage_on(conn, goal, first, last);
        } catch (const std::exception&) {
        }
      }
    }
    for (const auto& date : dates) rested = rested || rest.count(date);
    // Like with like: over several days a daily target is the target of
    // each day that counts, and a weekly one is shared out over the
    // counting days of its weeks.
    int64_t target = goal.limit_ms;
    std::string basis = goal.period;
    if (goal.period == "weekly") {
      const int32_t per_week = active_weekdays(goal);
      if (dates.size() > 7 && per_week > 0) {
        target = goal.limit_ms * counted_days / per_week;
        basis = fmt::format("weekly × {:.1f} weeks", static_cast<double>(counted_days) / per_week);
      }
    } else if (dates.size() > 1) {
      target = goal.limit_ms * counted_days;
      basis = fmt::format("daily × {} days", counted_days);
    }
    ExportGoalStatus status{goal.name, goal.type, goal.period, used, goal.limit_ms, target, used - target, false,
                            basis, std::nullopt};
    if (counted_days == 0) status.excused = rested ? "rest day" : "inactive";
    if (goal.type == services::goals::GoalType::Limit) {
      status.met = used <= target;
      out.limits.push_back(std::move(status));
    } else {
      status.met = used >= target;
      out.goals.push_back(std::move(status));
    }
  }
  return out;
}

std::vector<ExportPomodoroRow> fetch_pomodoro_rows_for_date(database::Connection& conn, const std::string& date) {
  std::vector<ExportPomodoroRow> rows;
  try {
    static const std::string sql = "SELECT " + database::column_list<ExportPomodoroRow>() +
                                   " FROM pomodoro_sessions WHERE date = ?1 ORDER BY start_time ASC";
    auto& stmt = conn.cached(sql);
    stmt.bind(1, date);
    rows = database::read_records<ExportPomodoroRow>(stmt);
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
        "COALESCE(SUM(actual_focus_ms), 0) as focus_ms, "
        "COALESCE(SUM(actual_break_ms), 0) as break_ms "
        "FROM pomodoro_sessions WHERE date BETWEEN ?1 AND ?2");
    stmt.bind(1, first_date);
    stmt.bind(2, last_date);
    if (!stmt.executeStep()) return {};
    // Over no rows the two SUMs are NULL, which the zero answer covers.
    if (read_i32(stmt, stmt.getColumnIndex("total")) == 0) {
      stmt.reset();
      return {};
    }
    ExportPomodoroStats stats;
    database::RecordRows<ExportPomodoroStats>(stmt).read(stmt, stats);
    stmt.reset();
    return stats;
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace tamrix::commands::export_data

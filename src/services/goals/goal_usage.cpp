#include "services/goals/goal_usage.h"

#include <SQLiteCpp/Exception.h>

#include "database/rows.h"
#include "services/goals/category_sessions.h"
#include "services/goals/time_window.h"
#include "tracking/classification.h"

namespace tamrix::services::goals {
namespace {

constexpr const char* kSubTargetFilter =
    "WHERE bundle_id = ?1 AND sub_app = ?2 AND date BETWEEN ?3 AND ?4 "
    "AND duration_ms > 0 AND session_type IN ('browser_tab', 'project')";
constexpr const char* kTabsAndProjectsFilter =
    "WHERE bundle_id = ?1 AND date BETWEEN ?2 AND ?3 "
    "AND duration_ms > 0 AND session_type IN ('browser_tab', 'project')";
constexpr const char* kAppRowsFilter =
    "WHERE bundle_id = ?1 AND date BETWEEN ?2 AND ?3 "
    "AND duration_ms > 0 AND (session_type = 'app' OR session_type IS NULL)";

int64_t windowed(int64_t ws, int64_t we, int64_t start, int64_t end, int64_t duration) {
  const auto tod = session_time_of_day_range(start, end, duration);
  return time_window_share(ws, we, tod.start, tod.end, duration).value_or(0);
}

}  // namespace

std::string_view app_session_filter(const Goal& goal) {
  const bool tabs_and_projects =
      ::tamrix::tracking::is_browser_app(goal.target_value) || ::tamrix::tracking::is_ide_app(goal.target_value);
  return goal.sub_target ? kSubTargetFilter : tabs_and_projects ? kTabsAndProjectsFilter : kAppRowsFilter;
}

void bind_app_session_filter(SQLite::Statement& stmt, const Goal& goal, const std::string& first,
                             const std::string& last) {
  int index = 1;
  stmt.bind(index++, goal.target_value);
  if (goal.sub_target) stmt.bind(index++, *goal.sub_target);
  stmt.bind(index++, first);
  stmt.bind(index, last);
}

namespace {

int64_t app_usage(database::Connection& conn, const Goal& goal, const std::string& first, const std::string& last) {
  const bool window = goal.has_time_window();
  const std::string select = window ? "SELECT start_time, end_time, duration_ms FROM app_sessions "
                                    : "SELECT COALESCE(SUM(duration_ms), 0) FROM app_sessions ";
  auto& stmt = conn.cached(select + std::string(app_session_filter(goal)));
  bind_app_session_filter(stmt, goal, first, last);
  if (!window) {
    if (!stmt.executeStep()) return 0;
    const int64_t total = database::read_i64(stmt, 0);
    stmt.reset();
    return total;
  }
  int64_t total = 0;
  while (stmt.executeStep()) {
    try {
      const auto start = database::read_i64(stmt, 0);
      const auto end = database::read_opt_i64(stmt, 1);
      const auto duration = database::read_i64(stmt, 2);
      if (!end) continue;
      total += windowed(*goal.time_window_start, *goal.time_window_end, start, *end, duration);
    } catch (const database::RowError&) {
    }
  }
  return total;
}

int64_t category_usage(database::Connection& conn, const Goal& goal, const std::string& first,
                       const std::string& last) {
  return category_rows_usage(goal, select_category_sessions(conn, {{goal.target_value}, first, last, true}));
}

}  // namespace

int64_t category_rows_usage(const Goal& goal, const std::vector<CategorySession>& rows) {
  int64_t total = 0;
  for (const auto& r : rows) {
    if (r.category != goal.target_value) continue;
    const int64_t duration = r.duration_ms.value_or(0);
    if (!goal.has_time_window()) {
      total += duration;
    } else if (r.end_time) {
      total += windowed(*goal.time_window_start, *goal.time_window_end, r.start_time, *r.end_time, duration);
    }
  }
  return total;
}

int64_t calculate_goal_usage(database::Pool& pool, const Goal& goal, const std::string& first_date,
                             const std::string& last_date) {
  auto conn = pool.get_connection();
  try {
    return goal_usage_on(*conn, goal, first_date, last_date);
  } catch (const SQLite::Exception&) {
    return 0;
  } catch (const database::RowError&) {
    return 0;
  }
}

int64_t goal_usage_on(database::Connection& conn, const Goal& goal, const std::string& first_date,
                      const std::string& last_date) {
  if (goal.target_type == "app") return app_usage(conn, goal, first_date, last_date);
  return category_usage(conn, goal, first_date, last_date);
}

int32_t extension_minutes_on(database::Connection& conn, int64_t goal_id, const std::string& period_start) {
  auto& stmt = conn.cached(
      "SELECT COALESCE(SUM(extension_minutes), 0) FROM goal_extensions WHERE goal_id = ? AND period_start = ?");
  stmt.bind(1, static_cast<int64_t>(goal_id));
  stmt.bind(2, period_start);
  if (!stmt.executeStep()) return 0;
  const int32_t minutes = database::read_i32(stmt, 0);
  stmt.reset();
  return minutes;
}

int32_t get_extension_minutes(database::Pool& pool, int64_t goal_id, const std::string& period_start) {
  auto conn = pool.get_connection();
  try {
    return extension_minutes_on(*conn, goal_id, period_start);
  } catch (const SQLite::Exception&) {
    return 0;
  } catch (const database::RowError&) {
    return 0;
  }
}

}  // namespace tamrix::services::goals

#include "commands/goals/queries/daily_usage.h"

#include <SQLiteCpp/Exception.h>

#include "database/rows.h"
#include "services/goals/category_sessions.h"
#include "services/goals/goal_usage.h"
#include "services/goals/time_window.h"

namespace tamrix::commands::goals::queries {

using services::goals::Goal;
using services::goals::select_category_sessions;

namespace {

using database::read_i64;
using database::read_text;

std::string app_statement(const Goal& goal, bool per_session) {
  std::string sql = per_session ? "SELECT date, start_time, duration_ms FROM app_sessions "
                                : "SELECT date, COALESCE(SUM(duration_ms), 0) FROM app_sessions ";
  sql += services::goals::app_session_filter(goal);
  if (!per_session) sql += " GROUP BY date";
  return sql;
}

bool starts_inside(const Goal& goal, int64_t start_time) {
  const int64_t tod = services::goals::local_time_of_day(start_time);
  return *goal.time_window_start <= tod && tod <= *goal.time_window_end;
}

DailyUsage app_daily_usage(database::Connection& conn, const Goal& goal, const std::string& start,
                           const std::string& end) {
  const bool window = goal.has_time_window();
  auto& stmt = conn.cached(app_statement(goal, window));
  services::goals::bind_app_session_filter(stmt, goal, start, end);
  DailyUsage out;
  while (stmt.executeStep()) {
    try {
      if (!window) {
        out[read_text(stmt, 0)] = read_i64(stmt, 1);
      } else if (starts_inside(goal, read_i64(stmt, 1))) {
        out[read_text(stmt, 0)] += read_i64(stmt, 2);
      }
    } catch (const database::RowError&) {
    }
  }
  stmt.reset();
  return out;
}

DailyUsage category_daily_usage(database::Connection& conn, const Goal& goal, const std::string& start,
                                const std::string& end) {
  DailyUsage out;
  for (const auto& s : select_category_sessions(conn, {{goal.target_value}, start, end, true})) {
    if (goal.has_time_window() && !starts_inside(goal, s.start_time)) continue;
    out[s.date] += s.duration_ms.value_or(0);
  }
  return out;
}

}  // namespace

DailyUsage daily_usage_for_goal(database::Pool& pool, const Goal& goal, const std::string& start_date,
                                const std::string& end_date) {
  auto conn = pool.get_connection();
  try {
    if (goal.target_type == "app") return app_daily_usage(*conn, goal, start_date, end_date);
    return category_daily_usage(*conn, goal, start_date, end_date);
  } catch (const SQLite::Exception&) {
    return {};
  }
}

int64_t usage_on(const DailyUsage& usage, const std::string& date) {
  const auto it = usage.find(date);
  return it == usage.end() ? 0 : it->second;
}

}  // namespace tamrix::commands::goals::queries

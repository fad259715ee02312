#include "commands/goals/queries/goal_loaders.h"

#include <SQLiteCpp/Exception.h>

#include "database/rows.h"

namespace tamrix::commands::goals::queries {

using services::goals::GOAL_COLUMNS;
using services::goals::Goal;
using services::goals::collect_goal_rows;
using services::goals::map_goal_row;

std::vector<Goal> load_all_goals(database::Pool& pool) {
  static const std::string sql = "SELECT " + std::string(GOAL_COLUMNS) + " FROM goals ORDER BY created_at DESC";
  auto conn = pool.get_connection();
  try {
    return collect_goal_rows(conn->cached(sql));
  } catch (const SQLite::Exception&) {
    return {};
  }
}

std::optional<Goal> load_goal(database::Pool& pool, int64_t id) {
  static const std::string sql = "SELECT " + std::string(GOAL_COLUMNS) + " FROM goals WHERE id = ?1";
  auto conn = pool.get_connection();
  try {
    auto& stmt = conn->cached(sql);
    stmt.bind(1, static_cast<int64_t>(id));
    if (!stmt.executeStep()) return std::nullopt;
    auto goal = map_goal_row(stmt);
    stmt.reset();
    return goal;
  } catch (const SQLite::Exception&) {
    return std::nullopt;
  }
}

RestDayMap load_rest_days_for_goals(database::Pool& pool, const std::vector<int64_t>& goal_ids,
                                    const std::string& first_date, const std::string& last_date) {
  const std::string sql = "SELECT goal_id, date FROM goal_rest_days\n             WHERE goal_id IN (" +
                          database::placeholders(goal_ids.size()) + ") AND date BETWEEN ? AND ?";
  RestDayMap out;
  auto conn = pool.get_connection();
  try {
    auto stmt = conn->prepare(sql);
    int index = 1;
    for (const int64_t id : goal_ids) stmt.bind(index++, static_cast<int64_t>(id));
    stmt.bind(index++, first_date);
    stmt.bind(index, last_date);
    while (stmt.executeStep()) {
      try {
        out[database::read_i64(stmt, 0)].insert(database::read_text(stmt, 1));
      } catch (const database::RowError&) {
      }
    }
  } catch (const SQLite::Exception&) {
    return {};
  }
  return out;
}

std::optional<support::CivilDate> first_tracked_date(database::Pool& pool) {
  auto conn = pool.get_connection();
  try {
    auto& stmt = conn->cached("SELECT MIN(date) FROM app_sessions");
    std::optional<support::CivilDate> first;
    if (stmt.executeStep() && stmt.getColumn(0).isText()) first = support::parse_date(database::read_text(stmt, 0));
    stmt.reset();
    return first;
  } catch (const SQLite::Exception&) {
    return std::nullopt;
  }
}

}  // namespace tamrix::commands::goals::queries

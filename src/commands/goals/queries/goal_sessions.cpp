#include "commands/goals/queries/goal_sessions.h"

#include <SQLiteCpp/Exception.h>

#include <algorithm>
#include <unordered_map>

#include "commands/helpers/session_rows.h"
#include "database/rows.h"
#include "services/goals/category_sessions.h"
#include "services/goals/goal_usage.h"
#include "tracking/classification.h"

namespace tamrix::commands::goals::queries {

using services::goals::Goal;
using services::goals::select_category_sessions;

namespace {

const std::string kSessionSelect = "SELECT " + std::string(helpers::SESSION_COLUMNS) + " FROM app_sessions ";

std::vector<GoalSession> app_sessions(database::Connection& conn, const Goal& goal, const std::string& start,
                                      const std::string& end) {
  std::string where;
  if (goal.sub_target)
    where =
        "WHERE bundle_id = ?1 AND sub_app = ?2 AND date BETWEEN ?3 AND ?4 "
        "AND session_type IN ('browser_tab', 'project') ";
  else if (tracking::is_browser_app(goal.target_value) || tracking::is_ide_app(goal.target_value))
    where = "WHERE bundle_id = ?1 AND date BETWEEN ?2 AND ?3 AND session_type IN ('browser_tab', 'project') ";
  else
    where = "WHERE bundle_id = ?1 AND date BETWEEN ?2 AND ?3 ";
  auto& stmt = conn.cached(kSessionSelect + where + "ORDER BY start_time DESC");
  services::goals::bind_app_session_filter(stmt, goal, start, end);
  std::vector<GoalSession> out;
  for (auto& s : helpers::read_sessions(stmt)) {
    const int64_t duration = s.duration_ms.value_or(0);
    out.push_back(GoalSession{s.id,
                              std::move(s.app_name),
                              std::move(s.bundle_id),
                              s.start_time,
                              s.end_time.value_or(s.start_time),
                              duration,
                              duration,
                              std::move(s.date),
                              std::move(s.sub_app),
                              {},
                              {}});
  }
  return out;
}

std::vector<GoalSession> category_sessions(database::Connection& conn, const Goal& goal, const std::string& start,
                                           const std::string& end) {
  auto rows = select_category_sessions(conn, {{goal.target_value}, start, end, false});
  std::vector<GoalSession> out;
  out.reserve(rows.size());
  // The selection comes oldest first.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    const int64_t duration = it->duration_ms.value_or(0);
    out.push_back(GoalSession{it->id,
                              std::move(it->app_name),
                              std::move(it->bundle_id),
                              it->start_time,
                              it->end_time.value_or(it->start_time),
                              duration,
                              duration,
                              std::move(it->date),
                              std::move(it->sub_app),
                              {},
                              {}});
  }
  return out;
}

const std::string kEventSelect = "SELECT " + std::string(helpers::EVENT_COLUMNS) + ", " +
                                 std::string(helpers::EVENT_COUNT_SQL) + " FROM activity_events ";

void attach_linked_events(database::Connection& conn, std::vector<GoalSession>& sessions) {
  std::unordered_map<int64_t, std::vector<helpers::ActivityEvent>> linked;
  try {
    auto stmt = conn.prepare(kEventSelect + "WHERE session_id IN (" + database::placeholders(sessions.size()) +
                             ") ORDER BY session_id, timestamp DESC");
    int index = 1;
    for (const auto& s : sessions) stmt.bind(index++, static_cast<int64_t>(s.id));
    for (auto& e : helpers::read_events(stmt))
      if (e.session_id) linked[*e.session_id].push_back(std::move(e));
  } catch (const SQLite::Exception&) {
    // Too many sessions for one statement, say: every session falls back.
    return;
  }
  for (auto& s : sessions) {
    auto it = linked.find(s.id);
    if (it == linked.end()) continue;
    auto& events = it->second;
    if (events.size() > kMaxSessionEvents) events.resize(kMaxSessionEvents);
    s.events = std::move(events);
  }
}

// The bundle's events within the session's span; they name no session.
void attach_span_events(database::Connection& conn, GoalSession& session) {
  static const std::string sql =
      kEventSelect + "WHERE bundle_id = ?1 AND timestamp >= ?2 AND timestamp <= ?3 "
      "ORDER BY timestamp DESC LIMIT 50";
  try {
    auto& stmt = conn.cached(sql);
    stmt.bind(1, session.bundle_id);
    stmt.bind(2, static_cast<int64_t>(session.start_time));
    stmt.bind(3, static_cast<int64_t>(session.end_time));
    session.events = helpers::read_events(stmt);
    for (auto& e : session.events) e.session_id.reset();
  } catch (const SQLite::Exception&) {
  }
}

}  // namespace

std::vector<GoalSession> load_goal_sessions(database::Pool& pool, const Goal& goal, const std::string& start_date,
                                            const std::string& end_date) {
  auto conn = pool.get_connection();
  std::vector<GoalSession> sessions;
  try {
    sessions = goal.target_type == "app" ? app_sessions(*conn, goal, start_date, end_date)
                                         : category_sessions(*conn, goal, start_date, end_date);
  } catch (const SQLite::Exception&) {
    return {};
  }
  if (sessions.empty()) return sessions;
  attach_linked_events(*conn, sessions);
  for (auto& s : sessions)
    if (s.events.empty()) attach_span_events(*conn, s);
  return sessions;
}

}  // namespace tamrix::commands::goals::queries

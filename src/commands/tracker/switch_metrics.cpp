#include "commands/tracker/switch_metrics.h"

#include "commands/helpers/session_kind.h"
#include "database/rows.h"
#include "tracking/classification.h"

namespace tamrix::commands::tracker {

SwitchMetrics compute_switch_metrics(const std::vector<SwitchSession>& sessions) {
  SwitchMetrics m;
  if (sessions.empty()) return m;
  const std::string* previous_bundle = nullptr;
  std::optional<std::string> previous_project;
  for (const auto& s : sessions) {
    m.total_duration_ms += s.duration_ms;
    if (s.duration_ms >= DEEP_WORK_MIN_MS) ++m.deep_work_blocks;
    const bool ide = tracking::is_ide_app(s.bundle_id);
    if (previous_bundle) {
      const bool switched = *previous_bundle != s.bundle_id || (ide && previous_project != s.sub_app);
      if (switched) ++m.switch_count;
    }
    previous_bundle = &s.bundle_id;
    previous_project = ide ? s.sub_app : std::nullopt;
  }
  const int64_t span_ms = sessions.back().end_time - sessions.front().start_time;
  if (span_ms > 0) m.span_hours = static_cast<float>(span_ms) / 3'600'000.0f;
  return m;
}

ContextSwitchStats context_switch_stats(const SwitchMetrics& m) {
  ContextSwitchStats stats;
  if (m.switch_count == 0) return stats;
  stats.switch_count = static_cast<int32_t>(m.switch_count);
  stats.deep_work_blocks = static_cast<int32_t>(m.deep_work_blocks);
  stats.avg_session_ms = m.total_duration_ms / static_cast<int64_t>(m.switch_count);
  if (m.span_hours > 0) stats.switches_per_hour = static_cast<float>(m.switch_count) / m.span_hours;
  stats.load_level = stats.switches_per_hour < 5.0f    ? LoadLevel::Low
                     : stats.switches_per_hour < 15.0f ? LoadLevel::Medium
                                                       : LoadLevel::High;
  return stats;
}

const std::string& switch_sessions_sql() {
  static const std::string sql =
      "SELECT bundle_id, sub_app, duration_ms, start_time, end_time FROM app_sessions "
      "WHERE date >= ?1 AND date <= ?2 AND duration_ms >= ?3 AND " +
      helpers::session_kind_condition() + " ORDER BY start_time ASC";
  return sql;
}

SwitchMetrics collect_switch_metrics(database::Connection& conn, const std::string& start, const std::string& end) {
  std::vector<SwitchSession> sessions;
  try {
    auto& stmt = conn.cached(switch_sessions_sql());
    stmt.bind(1, start);
    stmt.bind(2, end);
    stmt.bind(3, MIN_SWITCH_SESSION_MS);
    while (stmt.executeStep()) {
      try {
        sessions.push_back({database::read_text(stmt, 0), database::read_opt_text(stmt, 1),
                            database::read_i64(stmt, 2), database::read_i64(stmt, 3), database::read_i64(stmt, 4)});
      } catch (const database::RowError&) {
      }
    }
  } catch (const std::exception&) {
    return {};
  }
  return compute_switch_metrics(sessions);
}

}  // namespace tamrix::commands::tracker

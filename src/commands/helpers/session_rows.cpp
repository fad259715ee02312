#include "commands/helpers/session_rows.h"

#include <sqlite3.h>

#include <unordered_map>

#include "support/record_text.h"
#include "support/utf8.h"
#include "tracking/classification.h"

namespace tamrix::commands::helpers {
std::optional<std::string> text_or_absent(SQLite::Statement& row, int column) {
  auto c = row.getColumn(column);
  if (c.getType() != SQLITE_TEXT) return std::nullopt;
  return support::sanitize_utf8(std::string_view(c.getText(), static_cast<size_t>(c.getBytes())));
}

void mark_kind(AppSession& s) {
  s.is_browser = tracking::is_browser_app(s.bundle_id);
  s.is_ide = tracking::is_ide_app(s.bundle_id);
}

std::vector<AppSession> read_sessions(SQLite::Statement& stmt) {
  auto sessions = database::read_records<AppSession>(stmt, database::Odd::Absent);
  for (auto& s : sessions) mark_kind(s);
  return sessions;
}

std::string sessions_json_text(SQLite::Statement& stmt) {
  std::string out = "[";
  support::PlainText sink{out};
  support::PrettyWriter writer(sink, support::Layout::Compact);
  database::for_each_record<AppSession>(stmt, database::Odd::Absent, AppSession{}, [&](AppSession&& s) {
    mark_kind(s);
    if (out.size() > 1) out += ',';
    writer.write(s, 1);
  });
  out += ']';
  return out;
}

std::vector<ActivityEvent> read_events(SQLite::Statement& stmt) {
  return database::read_records<ActivityEvent>(stmt, database::Odd::Absent);
}

std::vector<AppSession> query_session_list(database::Pool& pool, const std::string& sql,
                                           const std::vector<SqlParam>& params) {
  std::vector<AppSession> sessions;
  {
    auto conn = pool.get_connection();
    try {
      auto& stmt = conn->cached(sql);
      for (size_t i = 0; i < params.size(); ++i)
        std::visit([&](const auto& v) { stmt.bind(static_cast<int>(i + 1), v); }, params[i]);
      sessions = read_sessions(stmt);
    } catch (const std::exception&) {
      return {};
    }
  }
  attach_idle_periods(pool, sessions);
  return sessions;
}

void attach_idle_periods(database::Pool& pool, std::vector<AppSession>& sessions) {
  if (sessions.empty()) return;
  std::unordered_map<int64_t, std::vector<IdlePeriod>> by_session;
  {
    auto conn = pool.get_connection();
    try {
      // The ids travel as one JSON array, so the statement text is fixed and
      // prepared once per connection whatever the number of sessions (and no
      // list runs into the limit on bound variables).
      std::string ids = "[";
      for (size_t i = 0; i < sessions.size(); ++i) ids += (i ? "," : "") + std::to_string(sessions[i].id);
      ids += "]";
      auto& stmt = conn->cached(
          "SELECT id, session_id, start_time, end_time, duration_ms FROM session_idle_periods "
          "WHERE session_id IN (SELECT value FROM json_each(?1)) ORDER BY session_id, start_time ASC");
      stmt.bind(1, ids);
      const database::RecordRows<IdlePeriod> periods(stmt);
      while (stmt.executeStep()) {
        try {
          IdlePeriod p;
          periods.read(stmt, p);
          by_session[p.session_id].push_back(p);
        } catch (const database::RowError&) {
        }
      }
    } catch (const std::exception&) {
      return;  // nothing attached
    }
  }
  for (auto& s : sessions) {
    auto it = by_session.find(s.id);
    if (it == by_session.end()) continue;
    s.idle_periods = std::move(it->second);
    by_session.erase(it);
  }
}

}  // namespace tamrix::commands::helpers

#include "commands/helpers/session_rows.h"

#include <sqlite3.h>

#include <unordered_map>

#include "database/rows.h"
#include "support/utf8.h"
#include "tracking/classification.h"

namespace tamrix::commands::helpers {
namespace {

using database::read_i64;
using database::read_text;

std::optional<int64_t> int_or_absent(SQLite::Statement& row, int column) {
  auto c = row.getColumn(column);
  if (c.getType() != SQLITE_INTEGER) return std::nullopt;
  return c.getInt64();
}

template <typename Record, typename Map>
std::vector<Record> read_all(SQLite::Statement& stmt, Map map) {
  std::vector<Record> out;
  try {
    while (stmt.executeStep())
      if (auto record = map(stmt)) out.push_back(std::move(*record));
  } catch (const std::exception&) {
    // A failed step ends the list with what was read.
  }
  return out;
}

}  // namespace

std::optional<std::string> text_or_absent(SQLite::Statement& row, int column) {
  auto c = row.getColumn(column);
  if (c.getType() != SQLITE_TEXT) return std::nullopt;
  return support::sanitize_utf8(std::string_view(c.getText(), static_cast<size_t>(c.getBytes())));
}

std::optional<AppSession> map_session_row(SQLite::Statement& row) {
  try {
    AppSession s;
    s.id = read_i64(row, 0);
    s.app_name = read_text(row, 1);
    s.bundle_id = read_text(row, 2);
    s.session_type = read_text(row, 3);
    s.start_time = read_i64(row, 4);
    s.end_time = int_or_absent(row, 5);
    s.duration_ms = int_or_absent(row, 6);
    s.date = read_text(row, 7);
    s.sub_app = text_or_absent(row, 8);
    s.sub_app_context = text_or_absent(row, 9);
    s.is_browser = tracking::is_browser_app(s.bundle_id);
    s.is_ide = tracking::is_ide_app(s.bundle_id);
    return s;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<ActivityEvent> map_event_row(SQLite::Statement& row) {
  try {
    ActivityEvent e;
    e.id = database::read_opt_i64(row, 0);
    e.type = read_text(row, 1);
    e.app_name = read_text(row, 2);
    e.bundle_id = read_text(row, 3);
    e.timestamp = read_i64(row, 4);
    e.metadata = text_or_absent(row, 5);
    e.date = read_text(row, 6);
    e.sub_app = text_or_absent(row, 7);
    e.sub_app_context = text_or_absent(row, 8);
    e.session_id = int_or_absent(row, 9);
    e.count = int_or_absent(row, 10).value_or(1);
    return e;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::vector<AppSession> read_sessions(SQLite::Statement& stmt) { return read_all<AppSession>(stmt, map_session_row); }

std::vector<ActivityEvent> read_events(SQLite::Statement& stmt) { return read_all<ActivityEvent>(stmt, map_event_row); }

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
      while (stmt.executeStep()) {
        try {
          IdlePeriod p{read_i64(stmt, 0), read_i64(stmt, 1), read_i64(stmt, 2), read_i64(stmt, 3), read_i64(stmt, 4)};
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

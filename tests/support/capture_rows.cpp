#include "support/capture_rows.h"

#include "database/rows.h"
#include "lib/app_state.h"

namespace tamrix::testkit {

std::vector<SessionRow> session_rows(AppState& state, const std::string& type) {
  auto conn = state.get_connection();
  auto st = conn->prepare(
      "SELECT id, app_name, bundle_id, session_type, start_time, end_time, duration_ms, date, sub_app, "
      "sub_app_context FROM app_sessions WHERE ?1 = '' OR session_type = ?1 ORDER BY id");
  st.bind(1, type);
  std::vector<SessionRow> rows;
  while (st.executeStep()) {
    using namespace database;
    rows.push_back({read_i64(st, 0), read_text(st, 1), read_text(st, 2), read_text(st, 3), read_i64(st, 4),
                    read_opt_i64(st, 5), read_opt_i64(st, 6), read_text(st, 7), read_opt_text(st, 8),
                    read_opt_text(st, 9)});
  }
  return rows;
}

std::vector<EventRow> event_rows(AppState& state) {
  auto conn = state.get_connection();
  auto st = conn->prepare(
      "SELECT id, type, app_name, bundle_id, timestamp, date, metadata, sub_app, sub_app_context, session_id "
      "FROM activity_events ORDER BY id");
  std::vector<EventRow> rows;
  while (st.executeStep()) {
    using namespace database;
    rows.push_back({read_i64(st, 0), read_text(st, 1), read_text(st, 2), read_text(st, 3), read_i64(st, 4),
                    read_text(st, 5), read_opt_text(st, 6), read_opt_text(st, 7), read_opt_text(st, 8),
                    read_opt_i64(st, 9)});
  }
  return rows;
}

std::vector<IdleRow> idle_rows(AppState& state) {
  auto conn = state.get_connection();
  auto st = conn->prepare(
      "SELECT session_id, start_time, end_time, duration_ms FROM session_idle_periods ORDER BY id");
  std::vector<IdleRow> rows;
  while (st.executeStep()) {
    using namespace database;
    rows.push_back({read_i64(st, 0), read_i64(st, 1), read_opt_i64(st, 2), read_opt_i64(st, 3)});
  }
  return rows;
}

}  // namespace tamrix::testkit

#pragma once
// Reads back what capture wrote, for assertions.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tamrix {
struct AppState;
}

namespace tamrix::testkit {

struct SessionRow {
  int64_t id = 0;
  std::string app_name, bundle_id, session_type;
  int64_t start_time = 0;
  std::optional<int64_t> end_time, duration_ms;
  std::string date;
  std::optional<std::string> sub_app, sub_app_context;
};

struct EventRow {
  int64_t id = 0;
  std::string type, app_name, bundle_id;
  int64_t timestamp = 0;
  std::string date;
  std::optional<std::string> metadata, sub_app, sub_app_context;
  std::optional<int64_t> session_id;
};

struct IdleRow {
  int64_t session_id = 0, start_time = 0;
  std::optional<int64_t> end_time, duration_ms;
};

// By id; `type` empty: every session type.
std::vector<SessionRow> session_rows(AppState& state, const std::string& type = "");
std::vector<EventRow> event_rows(AppState& state);
std::vector<IdleRow> idle_rows(AppState& state);

}  // namespace tamrix::testkit

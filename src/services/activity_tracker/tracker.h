#pragma once
// The activity tracker's record: which application is in front and which
// app_sessions rows are open for it. Held in AppState behind its own lock;
// capture owns its behaviour, other modules only read it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "services/activity_tracker/break_reminder.h"
#include "support/record.h"

namespace tamrix::services::activity_tracker {

struct CurrentApp {
  std::string name;
  std::string bundle_id;
  int32_t pid = 0;  // 0 in the tracker's own current_app
  std::optional<std::string> window_title;
  std::optional<std::string> app_path;

  static constexpr std::string_view record_name = "CurrentApp";
  TAMRIX_FIELDS(CurrentApp, name, bundle_id, pid, window_title | omit, app_path | omit);
};

struct ActivityTracker {
  bool is_tracking = false;
  std::optional<int64_t> current_session_id;  // open "app" row
  std::optional<int64_t> session_start;  // ms since the epoch
  std::optional<int64_t> current_sub_session_id;  // open "browser_tab" or "project" row
  std::optional<int64_t> idle_start;
  BreakReminder break_reminder;
  std::optional<CurrentApp> current_app;
  std::optional<std::string> sub_app;  // web domain or project name
  std::optional<std::string> sub_app_context;
  std::map<std::string, CurrentApp> running_apps;  // by bundle identifier
};

}  // namespace tamrix::services::activity_tracker

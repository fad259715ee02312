#pragma once
// The applications the user picked from disk for the allow-list picker.
#include <cstdint>
#include <optional>
#include <string>

#include "support/record.h"

namespace tamrix::commands::pomodoro {

// A pomodoro_custom_apps row.
struct PomodoroCustomApp {
  int64_t id = 0;
  std::string bundle_id;
  std::string app_name;
  std::optional<std::string> app_path;
  int64_t created_at = 0;

  static constexpr std::string_view record_name = "PomodoroCustomApp";
  TAMRIX_FIELDS(PomodoroCustomApp, id, bundle_id, app_name, app_path, created_at);
};

// What the panel's chosen file describes, before it is added.
struct SelectedApp {
  std::string bundle_id;
  std::string app_name;
  std::string app_path;

  static constexpr std::string_view record_name = "SelectedApp";
  TAMRIX_FIELDS(SelectedApp, bundle_id, app_name, app_path);
};

}  // namespace tamrix::commands::pomodoro

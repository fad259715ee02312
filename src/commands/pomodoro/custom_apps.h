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
  static constexpr auto fields =
      std::tuple{field("id", &PomodoroCustomApp::id), field("bundleId", &PomodoroCustomApp::bundle_id),
                 field("appName", &PomodoroCustomApp::app_name), field("appPath", &PomodoroCustomApp::app_path),
                 field("createdAt", &PomodoroCustomApp::created_at)};
};

// What the panel's chosen file describes, before it is added.
struct SelectedApp {
  std::string bundle_id;
  std::string app_name;
  std::string app_path;

  static constexpr std::string_view record_name = "SelectedApp";
  static constexpr auto fields =
      std::tuple{field("bundleId", &SelectedApp::bundle_id), field("appName", &SelectedApp::app_name),
                 field("appPath", &SelectedApp::app_path)};
};

}  // namespace tamrix::commands::pomodoro

#pragma once
// What has ever been tracked, not tied to a period: the answers of
// tracker_get_all_apps, tracker_get_sub_apps, tracker_get_all_sub_app_names
// and tracker_get_stats.
#include <cstdint>
#include <optional>
#include <string>

#include "support/fixed_text.h"
#include "support/record.h"

namespace tamrix::commands::tracker {

struct TrackedApp {
  std::string bundle_id;
  std::string app_name;
  bool is_browser = false;
  bool is_ide = false;

  static constexpr std::string_view record_name = "TrackedApp";
  TAMRIX_FIELDS(TrackedApp, bundle_id, app_name, is_browser, is_ide);
};

struct SubAppUsage {
  std::string sub_app;
  int64_t total_duration_ms = 0;
  int64_t session_count = 0;

  static constexpr std::string_view record_name = "SubAppUsage";
  TAMRIX_FIELDS(SubAppUsage, sub_app, total_duration_ms, session_count);
};

enum class SubAppKind { Domain, Project };
TAMRIX_TEXTS(SubAppKind, "SubAppKind", {SubAppKind::Domain, "domain"}, {SubAppKind::Project, "project"});

struct SubAppName {
  std::string name;
  SubAppKind type = SubAppKind::Domain;

  static constexpr std::string_view record_name = "SubAppName";
  TAMRIX_FIELDS(SubAppName, name, type);
};

struct TrackerStats {
  int32_t total_apps = 0;
  int64_t total_events = 0;
  int64_t total_sessions = 0;
  std::optional<std::string> oldest_date;

  static constexpr std::string_view record_name = "TrackerStats";
  TAMRIX_FIELDS(TrackerStats, total_apps, total_events, total_sessions, oldest_date);
};

}  // namespace tamrix::commands::tracker

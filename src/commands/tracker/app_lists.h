#pragma once
// What has ever been tracked, not tied to a period: the answers of
// tracker_get_all_apps, tracker_get_sub_apps, tracker_get_all_sub_app_names
// and tracker_get_stats.
#include <cstdint>
#include <optional>
#include <string>

#include "support/record.h"

namespace tamrix::commands::tracker {

struct TrackedApp {
  std::string bundle_id;
  std::string app_name;
  bool is_browser = false;
  bool is_ide = false;

  static constexpr std::string_view record_name = "TrackedApp";
  static constexpr auto fields =
      std::tuple{field("bundleId", &TrackedApp::bundle_id), field("appName", &TrackedApp::app_name),
                 field("isBrowser", &TrackedApp::is_browser), field("isIde", &TrackedApp::is_ide)};
};

struct SubAppUsage {
  std::string sub_app;
  int64_t total_duration_ms = 0;
  int64_t session_count = 0;

  static constexpr std::string_view record_name = "SubAppUsage";
  static constexpr auto fields =
      std::tuple{field("subApp", &SubAppUsage::sub_app), field("totalDurationMs", &SubAppUsage::total_duration_ms),
                 field("sessionCount", &SubAppUsage::session_count)};
};

struct SubAppName {
  std::string name;
  std::string type;  // "domain" or "project"

  static constexpr std::string_view record_name = "SubAppName";
  static constexpr auto fields = std::tuple{field("name", &SubAppName::name), field("type", &SubAppName::type)};
};

struct TrackerStats {
  int32_t total_apps = 0;
  int64_t total_events = 0;
  int64_t total_sessions = 0;
  std::optional<std::string> oldest_date;

  static constexpr std::string_view record_name = "TrackerStats";
  static constexpr auto fields = std::tuple{
      field("totalApps", &TrackerStats::total_apps), field("totalEvents", &TrackerStats::total_events),
      field("totalSessions", &TrackerStats::total_sessions), field("oldestDate", &TrackerStats::oldest_date)};
};

}  // namespace tamrix::commands::tracker

#pragma once
// The summary records: one day's totals (or a range's) with one entry per
// application, its counted sessions and, for browsers and IDEs, its web
// domains and projects. Only ever written as JSON, keys in member order.
//
// Absent values differ by record, as the page reads them:
//   left out:       AppSummary category, productivityType (and domains,
//                   projects while empty); SummarySession subApp,
//                   subAppCategory; DomainSummary productivityType,
//                   representativeUrl; ProjectSummary productivityType
//   written null:   DomainSummary category; ProjectSummary projectPath,
//                   gitRepo, gitBranch, category
//   always written: apps, sessions and idlePeriods ([] when empty)
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/helpers/session_records.h"
#include "support/record.h"

namespace tamrix::commands::helpers {

struct SummarySession {
  int64_t start_time = 0;
  int64_t end_time = 0;  // the start when the session has no end
  int64_t duration_ms = 0;
  int64_t total_duration_ms = 0;  // same as duration_ms
  std::vector<IdlePeriod> idle_periods;
  std::optional<std::string> sub_app;  // web domain or project name
  std::optional<std::string> sub_app_category;
  bool operator==(const SummarySession&) const = default;
};

struct DomainSummary {
  std::string domain;
  int64_t total_duration_ms = 0;
  int32_t visit_count = 0;
  std::optional<std::string> category;
  std::optional<std::string> productivity_type;
  std::optional<std::string> representative_url;  // address of the latest visit
  bool operator==(const DomainSummary&) const = default;
};

struct ProjectSummary {
  std::string project_name;
  std::string ide_name;
  std::string bundle_id;
  int64_t total_duration_ms = 0;
  int32_t session_count = 0;
  std::optional<std::string> project_path;  // from the latest session's context
  std::optional<std::string> git_repo;
  std::optional<std::string> git_branch;
  std::optional<std::string> category;
  std::optional<std::string> productivity_type;
  bool operator==(const ProjectSummary&) const = default;
};

struct AppSummary {
  std::string app_name;
  std::string bundle_id;
  int64_t active_duration_ms = 0;
  int64_t total_duration_ms = 0;  // same as active_duration_ms
  int64_t idle_duration_ms = 0;
  int64_t keystroke_count = 0;
  int64_t click_count = 0;
  int64_t scroll_count = 0;
  std::optional<std::string> category;
  std::optional<std::string> productivity_type;
  std::vector<SummarySession> sessions;  // latest start first
  std::vector<DomainSummary> domains;    // largest total first
  std::vector<ProjectSummary> projects;  // largest total first
  bool is_browser = false;
  bool is_ide = false;
  bool operator==(const AppSummary&) const = default;
};

struct DailySummary {
  std::string date;  // the day, or a range's start
  int64_t total_active_duration_ms = 0;
  int64_t total_keystrokes = 0;
  int64_t total_clicks = 0;
  int64_t total_scrolls = 0;
  std::vector<AppSummary> apps;  // largest active time first
  bool operator==(const DailySummary&) const = default;
};

}  // namespace tamrix::commands::helpers

namespace tamrix::support {

template <>
struct Record<commands::helpers::SummarySession> {
  using T = commands::helpers::SummarySession;
  static constexpr std::string_view name = "SummarySession";
  static constexpr auto fields = std::tuple{field("startTime", &T::start_time),
                                            field("endTime", &T::end_time),
                                            field("durationMs", &T::duration_ms),
                                            field("totalDurationMs", &T::total_duration_ms),
                                            field("idlePeriods", &T::idle_periods),
                                            field("subApp", &T::sub_app, Absent::Omit),
                                            field("subAppCategory", &T::sub_app_category, Absent::Omit)};
};

template <>
struct Record<commands::helpers::DomainSummary> {
  using T = commands::helpers::DomainSummary;
  static constexpr std::string_view name = "DomainSummary";
  static constexpr auto fields = std::tuple{field("domain", &T::domain),
                                            field("totalDurationMs", &T::total_duration_ms),
                                            field("visitCount", &T::visit_count),
                                            field("category", &T::category, Absent::Null),
                                            field("productivityType", &T::productivity_type, Absent::Omit),
                                            field("representativeUrl", &T::representative_url, Absent::Omit)};
};

template <>
struct Record<commands::helpers::ProjectSummary> {
  using T = commands::helpers::ProjectSummary;
  static constexpr std::string_view name = "ProjectSummary";
  static constexpr auto fields = std::tuple{field("projectName", &T::project_name),
                                            field("ideName", &T::ide_name),
                                            field("bundleId", &T::bundle_id),
                                            field("totalDurationMs", &T::total_duration_ms),
                                            field("sessionCount", &T::session_count),
                                            field("projectPath", &T::project_path, Absent::Null),
                                            field("gitRepo", &T::git_repo, Absent::Null),
                                            field("gitBranch", &T::git_branch, Absent::Null),
                                            field("category", &T::category, Absent::Null),
                                            field("productivityType", &T::productivity_type, Absent::Omit)};
};

template <>
struct Record<commands::helpers::AppSummary> {
  using T = commands::helpers::AppSummary;
  static constexpr std::string_view name = "AppSummary";
  static constexpr auto fields = std::tuple{field("appName", &T::app_name),
                                            field("bundleId", &T::bundle_id),
                                            field("activeDurationMs", &T::active_duration_ms),
                                            field("totalDurationMs", &T::total_duration_ms),
                                            field("idleDurationMs", &T::idle_duration_ms),
                                            field("keystrokeCount", &T::keystroke_count),
                                            field("clickCount", &T::click_count),
                                            field("scrollCount", &T::scroll_count),
                                            field("category", &T::category, Absent::Omit),
                                            field("productivityType", &T::productivity_type, Absent::Omit),
                                            field("sessions", &T::sessions),
                                            field("domains", &T::domains, Absent::Omit),
                                            field("projects", &T::projects, Absent::Omit),
                                            field("isBrowser", &T::is_browser),
                                            field("isIde", &T::is_ide)};
};

template <>
struct Record<commands::helpers::DailySummary> {
  using T = commands::helpers::DailySummary;
  static constexpr std::string_view name = "DailySummary";
  static constexpr auto fields = std::tuple{field("date", &T::date),
                                            field("totalActiveDurationMs", &T::total_active_duration_ms),
                                            field("totalKeystrokes", &T::total_keystrokes),
                                            field("totalClicks", &T::total_clicks),
                                            field("totalScrolls", &T::total_scrolls),
                                            field("apps", &T::apps)};
};

}  // namespace tamrix::support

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

  static constexpr std::string_view record_name = "SummarySession";
  static constexpr auto fields = std::tuple{field("startTime", &SummarySession::start_time),
                                            field("endTime", &SummarySession::end_time),
                                            field("durationMs", &SummarySession::duration_ms),
                                            field("totalDurationMs", &SummarySession::total_duration_ms),
                                            field("idlePeriods", &SummarySession::idle_periods),
                                            field("subApp", &SummarySession::sub_app, Absent::Omit),
                                            field("subAppCategory", &SummarySession::sub_app_category, Absent::Omit)};
};

struct DomainSummary {
  std::string domain;
  int64_t total_duration_ms = 0;
  int32_t visit_count = 0;
  std::optional<std::string> category;
  std::optional<std::string> productivity_type;
  std::optional<std::string> representative_url;  // address of the latest visit
  bool operator==(const DomainSummary&) const = default;

  static constexpr std::string_view record_name = "DomainSummary";
  static constexpr auto fields =
      std::tuple{field("domain", &DomainSummary::domain),
                 field("totalDurationMs", &DomainSummary::total_duration_ms),
                 field("visitCount", &DomainSummary::visit_count),
                 field("category", &DomainSummary::category, Absent::Null),
                 field("productivityType", &DomainSummary::productivity_type, Absent::Omit),
                 field("representativeUrl", &DomainSummary::representative_url, Absent::Omit)};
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

  static constexpr std::string_view record_name = "ProjectSummary";
  static constexpr auto fields =
      std::tuple{field("projectName", &ProjectSummary::project_name),
                 field("ideName", &ProjectSummary::ide_name),
                 field("bundleId", &ProjectSummary::bundle_id),
                 field("totalDurationMs", &ProjectSummary::total_duration_ms),
                 field("sessionCount", &ProjectSummary::session_count),
                 field("projectPath", &ProjectSummary::project_path, Absent::Null),
                 field("gitRepo", &ProjectSummary::git_repo, Absent::Null),
                 field("gitBranch", &ProjectSummary::git_branch, Absent::Null),
                 field("category", &ProjectSummary::category, Absent::Null),
                 field("productivityType", &ProjectSummary::productivity_type, Absent::Omit)};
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

  static constexpr std::string_view record_name = "AppSummary";
  static constexpr auto fields = std::tuple{field("appName", &AppSummary::app_name),
                                            field("bundleId", &AppSummary::bundle_id),
                                            field("activeDurationMs", &AppSummary::active_duration_ms),
                                            field("totalDurationMs", &AppSummary::total_duration_ms),
                                            field("idleDurationMs", &AppSummary::idle_duration_ms),
                                            field("keystrokeCount", &AppSummary::keystroke_count),
                                            field("clickCount", &AppSummary::click_count),
                                            field("scrollCount", &AppSummary::scroll_count),
                                            field("category", &AppSummary::category, Absent::Omit),
                                            field("productivityType", &AppSummary::productivity_type, Absent::Omit),
                                            field("sessions", &AppSummary::sessions),
                                            field("domains", &AppSummary::domains, Absent::Omit),
                                            field("projects", &AppSummary::projects, Absent::Omit),
                                            field("isBrowser", &AppSummary::is_browser),
                                            field("isIde", &AppSummary::is_ide)};
};

struct DailySummary {
  std::string date;  // the day, or a range's start
  int64_t total_active_duration_ms = 0;
  int64_t total_keystrokes = 0;
  int64_t total_clicks = 0;
  int64_t total_scrolls = 0;
  std::vector<AppSummary> apps;  // largest active time first
  bool operator==(const DailySummary&) const = default;

  static constexpr std::string_view record_name = "DailySummary";
  static constexpr auto fields = std::tuple{field("date", &DailySummary::date),
                                            field("totalActiveDurationMs", &DailySummary::total_active_duration_ms),
                                            field("totalKeystrokes", &DailySummary::total_keystrokes),
                                            field("totalClicks", &DailySummary::total_clicks),
                                            field("totalScrolls", &DailySummary::total_scrolls),
                                            field("apps", &DailySummary::apps)};
};

}  // namespace tamrix::commands::helpers

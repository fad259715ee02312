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
  TAMRIX_FIELDS(SummarySession, start_time, end_time, duration_ms, total_duration_ms, idle_periods, sub_app | omit,
                sub_app_category | omit);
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
  TAMRIX_FIELDS(DomainSummary, domain, total_duration_ms, visit_count, category, productivity_type | omit,
                representative_url | omit);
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
  TAMRIX_FIELDS(ProjectSummary, project_name, ide_name, bundle_id, total_duration_ms, session_count, project_path,
                git_repo, git_branch, category, productivity_type | omit);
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
  TAMRIX_FIELDS(AppSummary, app_name, bundle_id, active_duration_ms, total_duration_ms, idle_duration_ms,
                keystroke_count, click_count, scroll_count, category | omit, productivity_type | omit, sessions,
                domains | omit, projects | omit, is_browser, is_ide);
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
  TAMRIX_FIELDS(DailySummary, date, total_active_duration_ms, total_keystrokes, total_clicks, total_scrolls, apps);
};

}  // namespace tamrix::commands::helpers

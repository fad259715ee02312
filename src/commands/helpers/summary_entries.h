#pragma once
// The per-domain and per-project entries of a day's summary, also answered
// as lists by the browser and project reports.
//   DomainSummary:  category null when absent; productivityType and
//                   representativeUrl left out.
//   ProjectSummary: projectPath, gitRepo, gitBranch and category null when
//                   absent; productivityType left out.
#include <cstdint>
#include <optional>
#include <string>

#include "support/record.h"

namespace tamrix::commands::helpers {

struct DomainSummary {
  std::string domain;
  int64_t total_duration_ms = 0;
  int32_t visit_count = 0;
  std::optional<std::string> category;
  std::optional<std::string> productivity_type;
  std::optional<std::string> representative_url;  // address of the domain's latest session of the day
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

}  // namespace tamrix::commands::helpers

namespace tamrix::support {

template <>
struct Record<commands::helpers::DomainSummary> {
  using T = commands::helpers::DomainSummary;
  static constexpr std::string_view name = "DomainSummary";
  static constexpr auto fields = std::tuple{field("domain", &T::domain),
                                            field("totalDurationMs", &T::total_duration_ms),
                                            field("visitCount", &T::visit_count),
                                            field("category", &T::category),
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
                                            field("projectPath", &T::project_path),
                                            field("gitRepo", &T::git_repo),
                                            field("gitBranch", &T::git_branch),
                                            field("category", &T::category),
                                            field("productivityType", &T::productivity_type, Absent::Omit)};
};

}  // namespace tamrix::support

#include "services/goals/usage_rules.h"

#include "tracking/classification.h"

namespace tamrix::services::goals {

bool session_kind_counts(bool browser_or_ide, std::optional<std::string_view> type) {
  if (browser_or_ide) return type && (*type == "browser_tab" || *type == "project");
  return !type || *type == "app";
}

bool session_kind_counts(bool browser_or_ide, const std::optional<std::string>& type) {
  return session_kind_counts(browser_or_ide, type ? std::optional<std::string_view>(*type) : std::nullopt);
}

bool session_type_counts(std::string_view bundle_id, const std::optional<std::string>& session_type) {
  return session_kind_counts(::tamrix::tracking::is_browser_app(bundle_id) || ::tamrix::tracking::is_ide_app(bundle_id),
                             session_type);
}

}  // namespace tamrix::services::goals

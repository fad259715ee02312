#include "commands/helpers/session_kind.h"

#include <fmt/format.h>

#include "database/migrations.h"
#include "tracking/classification.h"

namespace tamrix::commands::helpers {

const std::string& IDE_BUNDLE_IDS_SQL_LIST() {
  static const std::string list = database::sql_literal_list(tracking::IDE_BUNDLE_IDS);
  return list;
}

const std::string& BROWSER_BUNDLE_IDS_SQL_LIST() {
  static const std::string list = database::sql_literal_list(tracking::BROWSER_BUNDLE_IDS);
  return list;
}

std::string session_kind_condition(std::string_view alias) {
  const std::string p = alias.empty() ? std::string() : std::string(alias) + ".";
  const auto& browsers = BROWSER_BUNDLE_IDS_SQL_LIST();
  const auto& ides = IDE_BUNDLE_IDS_SQL_LIST();
  return fmt::format(
      "(({p}bundle_id IN ({b}) AND {p}session_type = 'browser_tab') OR "
      "({p}bundle_id IN ({i}) AND {p}session_type = 'project') OR "
      "({p}bundle_id NOT IN ({b}) AND {p}bundle_id NOT IN ({i}) AND "
      "({p}session_type = 'app' OR {p}session_type IS NULL)))",
      fmt::arg("p", p), fmt::arg("b", browsers), fmt::arg("i", ides));
}

bool session_kind_matches(std::string_view bundle_id, std::string_view session_type) {
  if (tracking::is_browser_app(bundle_id)) return session_type == "browser_tab";
  if (tracking::is_ide_app(bundle_id)) return session_type == "project";
  return session_type == "app";
}

}  // namespace tamrix::commands::helpers

#pragma once
// Brings databases written by earlier versions up to the current schema.
// No version number: every step looks at the database itself.
#include <array>
#include <string>
#include <string_view>

#include "database/connection.h"

namespace tamrix::database {

// Operating-system processes that are never recorded; rows of them written by
// older versions are removed at start and reports leave them out.
inline constexpr std::array<std::string_view, 14> SYSTEM_PROCESS_BUNDLE_IDS = {
    "com.apple.loginwindow",
    "com.apple.SecurityAgent",
    "com.apple.coreservices.uiagent",
    "com.apple.UserNotificationCenter",
    "com.apple.notificationcenterui",
    "com.apple.accessibility.universalAccessAuthWarn",
    "com.apple.UnmountAssistantAgent",
    "com.apple.dock",
    "com.apple.controlcenter",
    "com.apple.Spotlight",
    "com.apple.WindowManager",
    "com.apple.AirPlayUIAgent",
    "com.apple.screencaptureui",
    "com.apple.wallpaper.agent",
};

// The list as SQL literals, "'a', 'b', …", for NOT IN (…) clauses.
const std::string& SYSTEM_PROCESS_SQL_LIST();

// Quotes a constant identifier list for pasting into SQL. The identifiers are
// compiled in; one holding a quote is a programming error and throws.
std::string sql_literal_list(const auto& identifiers);

bool column_exists(Connection& conn, const std::string& table, const std::string& column);
bool table_exists(Connection& conn, const std::string& table);
bool index_exists(Connection& conn, const std::string& index);
bool trigger_exists(Connection& conn, const std::string& trigger);

// Steps that must run before the schema batch, because the batch's indexes
// and tables assume them (old column names, the old rest-day table name).
void upgrade_legacy_shapes(Connection& conn);

// The full sequence; throws the first database error.
void run_migrations(Connection& conn);

// Schema batch then migrations, as every start runs them.
void bring_schema_up_to_date(Connection& conn);

}  // namespace tamrix::database

#include <stdexcept>
namespace tamrix::database {
std::string sql_literal_list(const auto& identifiers) {
  std::string out;
  for (const auto& id : identifiers) {
    const std::string_view v(id);
    if (v.find('\'') != std::string_view::npos || v.find('\\') != std::string_view::npos)
      throw std::logic_error("identifier with a quote in an SQL list");
    if (!out.empty()) out += ", ";
    out += "'";
    out += v;
    out += "'";
  }
  return out;
}
}  // namespace tamrix::database

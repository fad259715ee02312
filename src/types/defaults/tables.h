#pragma once
// The default category tables: applications by identifier and web domains.
// Each table is built once per process, on first use, from the user-editable
// file in the defaults folder when that file reads and parses whole, else
// from the built-in text compiled into the program. Read-only afterwards:
// edits saved during a run take effect at the next start.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "support/json.h"
#include "support/record.h"
#include "types/defaults/category.h"

namespace tamrix::types::defaults {

struct AppMapping {
  std::string bundle_id;  // a bundle identifier, or a Windows executable name in lower case
  std::string name;
  std::string category;      // not validated against the 19 names
  std::string productivity;  // not validated either
  bool operator==(const AppMapping&) const = default;

  static constexpr std::string_view record_name = "AppMapping";
  static constexpr bool reads_sequence = true;
  TAMRIX_FIELDS(AppMapping, bundle_id, name, category, productivity);
};

struct DomainMapping {
  std::string domain;  // lower case, without scheme, port or path
  std::string category;
  std::string productivity;
  bool operator==(const DomainMapping&) const = default;

  static constexpr std::string_view record_name = "DomainMapping";
  static constexpr bool reads_sequence = true;
  TAMRIX_FIELDS(DomainMapping, domain, category, productivity);
};

using AppTable = std::unordered_map<std::string, AppMapping>;
using DomainTable = std::unordered_map<std::string, DomainMapping>;

// The application-data folder + "defaults"; none without a home folder.
// Builds the path only.
std::optional<std::filesystem::path> defaults_dir();

// Strict readers of a whole table text: a JSON array of row objects (keys
// exact, unknown keys ignored, every key required and a text, no key twice)
// or of rows written as arrays of the values in key order. Any fault rejects
// the whole text; `error` then says why.
std::optional<std::vector<AppMapping>> parse_app_rows(std::string_view text, std::string& error);
std::optional<std::vector<DomainMapping>> parse_domain_rows(std::string_view text, std::string& error);
// The same readers over an already parsed value (a command's argument).
std::optional<std::vector<AppMapping>> app_rows_from_json(const Json& value, std::string& error);
std::optional<std::vector<DomainMapping>> domain_rows_from_json(const Json& value, std::string& error);

Json app_rows_to_json(const std::vector<AppMapping>& rows);
Json domain_rows_to_json(const std::vector<DomainMapping>& rows);

// A table from `dir`'s file, else from the built-in text. Never fails; a file
// that is there but unreadable or not a table is named in an ERROR line with
// the reason. A later row with the same key replaces the earlier one.
AppTable build_app_table(const std::optional<std::filesystem::path>& dir);
DomainTable build_domain_table(const std::optional<std::filesystem::path>& dir);

// The process-wide tables, built from defaults_dir() on first use; a caller
// that arrives during the build waits for it.
const AppTable& load_app_defaults();
const DomainTable& load_domain_defaults();

// Exact match of the whole identifier: the row's category folded into the
// 19 names and its productivity text as stored.
std::optional<std::pair<Category, std::string>> lookup_app_default(std::string_view bundle_id);

// Exact match, then without a leading "www.", then the last two labels
// ("a.b.github.com" -> "github.com", when at most 64 bytes). Nothing is
// lower-cased or trimmed. Gives the row's class and its category as stored.
std::optional<std::pair<ProductivityType, std::string>> lookup_domain_default(std::string_view domain);

// For tests only: forgets the built tables so the next use builds them again
// from the current defaults folder. Not safe while other threads read them.
void reset_default_tables_for_tests();

}  // namespace tamrix::types::defaults

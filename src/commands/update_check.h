#pragma once
// The update check's pure half: version texts, the maker's changelog
// document and the answer built from an HTTP result.
//
//   parse_version("v1.2.3-beta") == {1, 2, 0}   (the piece "3-beta" is dropped)
//   newest release "1.0.10" against running "1.0.9": hasUpdate true
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/http_client.h"
#include "support/json.h"
#include "support/record.h"

namespace tamrix::commands {

struct VersionTriple {
  uint32_t major = 0, minor = 0, patch = 0;
  auto operator<=>(const VersionTriple&) const = default;
};

// Leading lower-case "v"s dropped, split at ".", pieces that are not an
// unsigned 32-bit number (digits, optionally one leading "+") dropped; the
// first three kept numbers, missing ones 0.
VersionTriple parse_version(std::string_view text);

struct Release {
  std::string version;
  std::string title;
  std::optional<std::string> macos_download;
  std::optional<std::string> windows_download;
  std::optional<std::string> description;
};

struct ChangelogParse {
  std::optional<std::vector<Release>> releases;
  std::string error;
};

// {"releases": [{"version", "title", "downloads": {"macOS", "windows"}, "description"}]};
// unknown keys are ignored, a missing or mistyped known one is an error.
ChangelogParse parse_changelog(std::string_view body);

struct UpdateCheckResult {
  bool has_update = false;
  std::string current_version;
  std::optional<std::string> latest_version;
  std::optional<std::string> release_notes;
  std::optional<std::string> download_url;
  std::optional<std::string> error;
  // Set (true) by a build that names no update server: nothing was asked,
  // and asking again cannot help.
  std::optional<bool> no_server;

  Json to_json() const;  // absent values are left out

  static constexpr std::string_view record_name = "UpdateCheckResult";
  TAMRIX_FIELDS(UpdateCheckResult, has_update, current_version, latest_version | omit, release_notes | omit,
                download_url | omit, error | omit, no_server | omit);
};

// The answer for a fetched (or failed) changelog request.
UpdateCheckResult evaluate_update(std::string_view current_version, const lib::HttpResult& fetched);

}  // namespace tamrix::commands

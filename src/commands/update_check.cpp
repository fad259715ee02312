#include "commands/update_check.h"

#include <limits>

namespace tamrix::commands {
namespace {

// The changelog document as published; mapped onto Release afterwards.
struct Downloads {
  std::optional<std::string> macos;
  std::optional<std::string> windows;

  static constexpr std::string_view record_name = "Downloads";
  TAMRIX_FIELDS(Downloads, macos | key("macOS"), windows);
};

struct ReleaseEntry {
  std::string version;
  std::string title;
  std::optional<Downloads> downloads;
  std::optional<std::string> description;

  static constexpr std::string_view record_name = "Release";
  TAMRIX_FIELDS(ReleaseEntry, version, title, downloads, description);
};

struct ChangelogData {
  std::vector<ReleaseEntry> releases;

  static constexpr std::string_view record_name = "ChangelogData";
  TAMRIX_FIELDS(ChangelogData, releases);
};

std::optional<uint32_t> parse_u32(std::string_view piece) {
  if (!piece.empty() && piece[0] == '+') piece.remove_prefix(1);
  if (piece.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : piece) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

}  // namespace

VersionTriple parse_version(std::string_view text) {
  while (!text.empty() && text[0] == 'v') text.remove_prefix(1);
  std::vector<uint32_t> kept;
  size_t start = 0;
  while (true) {
    const size_t dot = text.find('.', start);
    const auto piece = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (auto n = parse_u32(piece)) kept.push_back(*n);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  kept.resize(std::max<size_t>(kept.size(), 3), 0);
  return {kept[0], kept[1], kept[2]};
}

ChangelogParse parse_changelog(std::string_view body) {
  auto parsed = support::parse_strict(body);
  if (!parsed.value) return {std::nullopt, parsed.error};
  ChangelogData doc;
  if (auto err = support::read_json(*parsed.value, doc)) return {std::nullopt, *err};
  std::vector<Release> out;
  out.reserve(doc.releases.size());
  for (auto& r : doc.releases) {
    Release release{std::move(r.version), std::move(r.title), {}, {}, std::move(r.description)};
    if (r.downloads) {
      release.macos_download = std::move(r.downloads->macos);
      release.windows_download = std::move(r.downloads->windows);
    }
    out.push_back(std::move(release));
  }
  return {std::move(out), {}};
}

Json UpdateCheckResult::to_json() const { return support::to_json(*this); }

UpdateCheckResult evaluate_update(std::string_view current_version, const lib::HttpResult& fetched) {
  UpdateCheckResult result;
  result.current_version = std::string(current_version);
  if (!fetched.response) {
    result.error = "Failed to check for updates: " + fetched.error;
    return result;
  }
  const auto& response = *fetched.response;
  if (response.status < 200 || response.status > 299) {
    result.error = "Server returned status: " + lib::status_text(response.status);
    return result;
  }
  if (response.body_error) {
    result.error = "Failed to parse changelog: " + *response.body_error;
    return result;
  }
  auto changelog = parse_changelog(response.body);
  if (!changelog.releases) {
    result.error = "Failed to parse changelog: " + changelog.error;
    return result;
  }
  if (changelog.releases->empty()) {
    result.error = "No releases found in changelog";
    return result;
  }
  const Release& newest = changelog.releases->front();
  result.has_update = parse_version(newest.version) > parse_version(current_version);
  result.latest_version = newest.version;
  result.release_notes = newest.title;
  result.download_url = newest.macos_download;
  return result;
}

}  // namespace tamrix::commands

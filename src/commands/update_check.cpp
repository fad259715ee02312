#include "commands/update_check.h"

#include <limits>

namespace tamrix::commands {
namespace {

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

struct FieldError {
  std::string text;
};

std::string invalid_type(const Json& v, std::string_view expected) {
  return "invalid type: " + support::describe_value(v) + ", expected " + std::string(expected);
}

const Json* field(const Json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::string required_text(const Json& object, const char* key) {
  const Json* v = field(object, key);
  if (!v) throw FieldError{std::string("missing field `") + key + "`"};
  if (!v->is_string()) throw FieldError{invalid_type(*v, "a string")};
  return v->get<std::string>();
}

std::optional<std::string> optional_text(const Json& object, const char* key) {
  const Json* v = field(object, key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_string()) throw FieldError{invalid_type(*v, "a string")};
  return v->get<std::string>();
}

Release read_release(const Json& v) {
  if (!v.is_object()) throw FieldError{invalid_type(v, "struct Release")};
  Release r;
  r.version = required_text(v, "version");
  r.title = required_text(v, "title");
  if (const Json* d = field(v, "downloads"); d && !d->is_null()) {
    if (!d->is_object()) throw FieldError{invalid_type(*d, "struct Downloads")};
    r.macos_download = optional_text(*d, "macOS");
    r.windows_download = optional_text(*d, "windows");
  }
  r.description = optional_text(v, "description");
  return r;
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
  const Json& doc = *parsed.value;
  try {
    if (!doc.is_object()) throw FieldError{invalid_type(doc, "struct ChangelogData")};
    const Json* releases = field(doc, "releases");
    if (!releases) throw FieldError{"missing field `releases`"};
    if (!releases->is_array()) throw FieldError{invalid_type(*releases, "a sequence")};
    std::vector<Release> out;
    for (const auto& r : *releases) out.push_back(read_release(r));
    return {std::move(out), {}};
  } catch (const FieldError& e) {
    return {std::nullopt, e.text};
  }
}

Json UpdateCheckResult::to_json() const {
  Json j = Json::object();
  j["hasUpdate"] = has_update;
  j["currentVersion"] = current_version;
  if (latest_version) j["latestVersion"] = *latest_version;
  if (release_notes) j["releaseNotes"] = *release_notes;
  if (download_url) j["downloadUrl"] = *download_url;
  if (error) j["error"] = *error;
  return j;
}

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

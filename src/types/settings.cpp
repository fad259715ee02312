#include "types/settings.h"

#include <fmt/format.h>

#include <array>

#include "support/file_read.h"
#include "support/file_write.h"
#include "support/log.h"
#include "support/utf8.h"

namespace tamrix::types {
namespace {

constexpr const char* kTarget = "tamrix_lib::types::settings";
constexpr std::array<const char*, 6> kKeys = {"trackKeystrokes", "trackMouseClicks", "launchAtLogin",
                                              "idleTimeoutMs",   "breakReminderMs",  "onboardingCompleted"};

bool is_duration(std::string_view key) { return key == "idleTimeoutMs" || key == "breakReminderMs"; }

std::string expected_of(std::string_view key) { return is_duration(key) ? "i64" : "a boolean"; }

// Reads one field strictly; on a type mismatch says what was found.
bool read_field(AppSettings& s, std::string_view key, const Json& v, std::string& error) {
  if (!apply_setting(s, key, v)) {
    error = fmt::format("invalid type: {}, expected {}", support::describe_value(v), expected_of(key));
    if (is_duration(key) && (v.is_number_integer() || v.is_number_unsigned()))
      error = fmt::format("invalid value: {}, expected i64", support::describe_value(v));
    return false;
  }
  return true;
}

}  // namespace

Json settings_to_json(const AppSettings& s) {
  Json j = Json::object();
  j["trackKeystrokes"] = s.trackKeystrokes;
  j["trackMouseClicks"] = s.trackMouseClicks;
  j["launchAtLogin"] = s.launchAtLogin;
  j["idleTimeoutMs"] = s.idleTimeoutMs;
  j["breakReminderMs"] = s.breakReminderMs;
  j["onboardingCompleted"] = s.onboardingCompleted;
  return j;
}

bool apply_setting(AppSettings& s, std::string_view key, const Json& v) {
  if (key == "trackKeystrokes" || key == "trackMouseClicks" || key == "launchAtLogin" ||
      key == "onboardingCompleted") {
    if (!v.is_boolean()) return false;
    const bool b = v.get<bool>();
    if (key == "trackKeystrokes") s.trackKeystrokes = b;
    else if (key == "trackMouseClicks") s.trackMouseClicks = b;
    else if (key == "launchAtLogin") s.launchAtLogin = b;
    else s.onboardingCompleted = b;
    return true;
  }
  if (is_duration(key)) {
    const auto n = support::as_i64(v);
    if (!n) return false;
    (key == "idleTimeoutMs" ? s.idleTimeoutMs : s.breakReminderMs) = *n;
    return true;
  }
  return false;
}

std::optional<AppSettings> parse_settings(std::string_view text, std::string& error) {
  auto parsed = support::parse_strict(text);
  if (!parsed.value) {
    error = parsed.error;
    return std::nullopt;
  }
  const Json& doc = *parsed.value;
  AppSettings s;
  if (doc.is_array()) {
    if (doc.size() != kKeys.size()) {
      error = fmt::format("invalid length {}, expected struct AppSettings with 6 elements", doc.size());
      return std::nullopt;
    }
    for (size_t i = 0; i < kKeys.size(); ++i)
      if (!read_field(s, kKeys[i], doc[i], error)) return std::nullopt;
    return s;
  }
  if (!doc.is_object()) {
    error = fmt::format("invalid type: {}, expected struct AppSettings", support::describe_value(doc));
    return std::nullopt;
  }
  for (const char* key : kKeys) {
    auto it = doc.find(key);
    if (it == doc.end()) {
      error = fmt::format("missing field `{}`", key);
      return std::nullopt;
    }
    if (!read_field(s, key, *it, error)) return std::nullopt;
  }
  return s;
}

AppSettings load_settings(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return {};
  std::string text;
  if (auto error = support::read_whole_file(path, text)) {
    log::warn(kTarget, "Failed to read settings file: {}", *error);
    return {};
  }
  if (!support::is_valid_utf8(text)) {
    log::warn(kTarget, "Failed to read settings file: stream did not contain valid UTF-8");
    return {};
  }
  std::string error;
  auto settings = parse_settings(text, error);
  if (!settings) {
    log::warn(kTarget, "Failed to parse settings: {}", error);
    return {};
  }
  if (settings->idleTimeoutMs < 0) settings->idleTimeoutMs = 0;
  if (settings->breakReminderMs < 0) settings->breakReminderMs = 0;
  return *settings;
}

std::optional<std::string> save_settings(const AppSettings& settings, const std::filesystem::path& path) {
  return support::write_file_atomically(path, support::to_pretty_json_text(settings_to_json(settings), 2));
}

}  // namespace tamrix::types

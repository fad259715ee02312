#include "types/settings.h"

#include <fmt/format.h>

#include "support/file_read.h"
#include "support/file_write.h"
#include "support/log.h"
#include "support/utf8.h"

namespace tamrix::types {
namespace {

constexpr const char* kTarget = "tamrix_lib::types::settings";

}  // namespace

Json settings_to_json(const AppSettings& s) { return support::to_json(s); }

bool apply_setting(AppSettings& s, std::string_view key, const Json& v) {
  bool applied = false;
  // A failed read leaves the member as it was.
  std::apply(
      [&](const auto&... f) {
        ((f.key == key ? (void)(applied = !support::read_json(v, s.*(f.member))) : void()), ...);
      },
      support::Record<AppSettings>::fields);
  return applied;
}

std::optional<AppSettings> parse_settings(std::string_view text, std::string& error) {
  auto parsed = support::parse_strict(text);
  if (!parsed.value) {
    error = parsed.error;
    return std::nullopt;
  }
  const Json& doc = *parsed.value;
  AppSettings s;
  if (auto err = support::read_json(doc, s)) {
    error = std::move(*err);
    return std::nullopt;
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
  if (settings->idle_timeout_ms < 0) settings->idle_timeout_ms = 0;
  if (settings->break_reminder_ms < 0) settings->break_reminder_ms = 0;
  return *settings;
}

std::optional<std::string> save_settings(const AppSettings& settings, const std::filesystem::path& path) {
  return support::write_file_atomically(path, support::to_pretty_json_text(settings_to_json(settings), 2));
}

}  // namespace tamrix::types

#pragma once
// The six user settings, kept in settings.json in the application-data folder.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "support/json.h"
#include "support/record.h"

namespace tamrix::types {

struct AppSettings {
  bool track_keystrokes = true;
  bool track_mouse_clicks = true;
  bool launch_at_login = false;
  int64_t idle_timeout_ms = 300000;
  int64_t break_reminder_ms = 0;
  bool onboarding_completed = false;

  bool operator==(const AppSettings&) const = default;

  static constexpr std::string_view record_name = "AppSettings";
  static constexpr bool reads_sequence = true;
  TAMRIX_FIELDS(AppSettings, track_keystrokes, track_mouse_clicks, launch_at_login, idle_timeout_ms, break_reminder_ms,
                onboarding_completed);
};

// The six keys in their fixed order.
Json settings_to_json(const AppSettings& s);

// Strict reading of the file's text: all six keys, exact types, no key twice,
// nothing after the value; also the six values as an array in key order.
// On failure returns nothing and sets `error` to the parser's message.
std::optional<AppSettings> parse_settings(std::string_view text, std::string& error);

// Never fails: a missing file gives the defaults silently, an unreadable or
// invalid one the defaults with a WARN line. Negative durations become 0.
AppSettings load_settings(const std::filesystem::path& path);

// Writes the whole file; returns the error text on failure. The new file is
// written beside the old one and renamed over it, so a crash mid-write
// leaves the previous settings intact.
std::optional<std::string> save_settings(const AppSettings& settings, const std::filesystem::path& path);

// Stores `value` under `key` when the key is one of the six and the value has
// its type; false otherwise (nothing changed).
bool apply_setting(AppSettings& settings, std::string_view key, const Json& value);

}  // namespace tamrix::types

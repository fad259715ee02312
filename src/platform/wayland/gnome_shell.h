#pragma once
// GNOME Shell as the program meets it: GNOME shows which window is in front
// only to its own extensions, so the program ships one (resources/gnome-shell)
// that reports each front window to the receiver and keeps a blocking overlay
// in front (idle time comes from mutter, platform/wayland/mutter_idle_watch.h); the shortcut is one
// of GNOME's custom keybindings. Calls on the session bus; any thread.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace tamrix::platform::wayland {

inline constexpr std::string_view kExtensionUuid = "tamrix@tamrix.app";

// The extension as a shell of `major` version loads it: an ES module from
// 45 on, a script with imports before.
struct ExtensionFiles {
  std::string_view extension_js;
  std::string_view metadata_json;
};
ExtensionFiles extension_files(int shell_major);

// Where the user stands with the extension: Active once it runs in the
// shell; NeedsLogin while GNOME has not loaded it (it loads a new extension
// only at login).
using ExtensionState = DesktopAccess::State;

// Writes the files of `files` into `folder` (the extension's own folder)
// where they differ from what is there; the error text on failure.
std::optional<std::string> place_extension(const std::filesystem::path& folder, const ExtensionFiles& files);

// The user's extensions folder for the program's extension.
std::filesystem::path user_extension_folder();

class GnomeShell {
 public:
  // Nothing outside a GNOME Shell session (no owner of org.gnome.Shell on
  // the session bus).
  static std::optional<GnomeShell> find();

  int major_version() const { return major_; }

  // Puts the extension into the user's folder (the first start in a GNOME
  // session, and after an update of the program); logs its own failure.
  void install_extension() const;
  ExtensionState extension_state() const;
  // The user's answer, kept in `answer_file`; allowed: the extension is
  // switched on in GNOME's settings (and in the running shell where it knows
  // the extension already) and the shortcut bound to `toggle_command`.
  ExtensionState answer(bool allow, const std::string& toggle_command) const;
  // Once allowed, at each start: the extension switched on again and the
  // shortcut's command naming this program where it is now.
  void renew(const std::string& toggle_command) const;

 private:
  GnomeShell(int major, std::filesystem::path answer_file) : major_(major), answer_file_(std::move(answer_file)) {}
  std::optional<bool> stored_answer() const;

  int major_;
  std::filesystem::path answer_file_;
};

// Binds `accelerator` ("<Control><Shift>o") to `command` as a custom
// keybinding of GNOME's own, named `name` (the same entry again on a later
// call). The error text when GNOME's settings lack the schema.
std::optional<std::string> bind_custom_key(const std::string& name, const std::string& accelerator,
                                           const std::string& command);

}  // namespace tamrix::platform::wayland

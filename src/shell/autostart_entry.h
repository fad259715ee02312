#pragma once
// Launch at login on a freedesktop desktop: an autostart entry
// ($XDG_CONFIG_HOME/autostart/com.tamrix.app.desktop) that starts the program
// with the launch arguments.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shell/shell.h"

namespace tamrix::shell {

// $XDG_CONFIG_HOME/autostart (XDG_CONFIG_HOME defaults to ~/.config; a
// relative value is ignored); nothing without a home folder.
std::optional<std::filesystem::path> autostart_dir();

// The entry's text; nothing when the program path cannot be written as a
// command line (a line break in it).
std::optional<std::string> autostart_entry_text(const std::filesystem::path& program,
                                                const std::vector<std::string>& args);

Outcome enable_autostart(const std::filesystem::path& program, const std::vector<std::string>& args);
// Removes the entry; a missing one is success.
Outcome disable_autostart();
// Whether an entry exists that the desktop will start (not marked hidden or
// disabled); nothing when it cannot be read.
std::optional<bool> autostart_enabled();

}  // namespace tamrix::shell

#pragma once
// The program's permanent controls: the tray icon with its menu and the
// system-wide shortcut that toggles the main window. Both handlers run on the
// main thread and ignore failing window operations.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/shell.h"

namespace tamrix::app_setup {

inline constexpr std::string_view kToggleShortcut = "CmdOrCtrl+Shift+O";

// The ten menu entries, top to bottom (separators have an empty id).
const std::vector<shell::TrayMenuItem>& tray_menu();

// Event the menu item asks the page to act on; none for show_hide and quit.
std::optional<std::string_view> tray_menu_event(std::string_view item_id);

// Installs the icon, its menu and both handlers. A PNG the shell cannot
// decode ends the process ("Failed to load tray icon"); any other failure is
// answered.
shell::Outcome setup_tray(shell::Shell& shell);

void tray_menu_handler(shell::Shell& shell, std::string_view item_id);
void tray_icon_handler(shell::Shell& shell, const shell::TrayClick& click);

// Parses texts like "CmdOrCtrl+Shift+O": modifiers joined by "+", then one key.
struct ShortcutParse {
  std::optional<shell::Shortcut> shortcut;
  std::string error;
};
ShortcutParse parse_shortcut(std::string_view text);

// Registers kToggleShortcut; failures are WARN lines and the program goes on.
void setup_global_shortcut(shell::Shell& shell);
void toggle_main_shortcut_handler(shell::Shell& shell, bool pressed);

// Prefix of the shell's answer when the tray image does not decode.
inline constexpr std::string_view kTrayImageError = "tray image: ";

}  // namespace tamrix::app_setup

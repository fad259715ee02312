#include "app_setup/tray.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "app_setup/run.h"
#include "lib/window_icons.h"
#include "shell/windows.h"
#include "support/log.h"

namespace tamrix::app_setup {
namespace {

constexpr const char* kUiTarget = "tamrix_lib::app_setup::ui";

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool is_known_key(const std::string& key) {
  if (key.size() == 1) return std::isalnum(static_cast<unsigned char>(key[0]));
  if (key.size() >= 2 && key[0] == 'F' && std::all_of(key.begin() + 1, key.end(), ::isdigit)) {
    const int n = std::stoi(key.substr(1));
    return n >= 1 && n <= 24;
  }
  static const char* named[] = {"Space", "Enter", "Tab", "Escape", "Backspace", "Delete",
                                "Home",  "End",   "Up",  "Down",   "Left",      "Right"};
  return std::any_of(std::begin(named), std::end(named), [&](const char* n) { return key == n; });
}

}  // namespace

const std::vector<shell::TrayMenuItem>& tray_menu() {
  static const std::vector<shell::TrayMenuItem> menu = {
      {"show_hide", "Show Tamrix", std::string(kToggleShortcut)},
      {"", "", ""},
      {"pomodoro", "Pomodoro", ""},
      {"export", "Export Data", ""},
      {"", "", ""},
      {"settings", "Settings...", ""},
      {"check_updates", "Check for Updates...", ""},
      {"about", "About Tamrix", ""},
      {"", "", ""},
      {"quit", "Quit Tamrix", "CmdOrCtrl+Q"},
  };
  return menu;
}

std::optional<std::string_view> tray_menu_event(std::string_view item_id) {
  static const std::map<std::string_view, std::string_view> events = {
      {"pomodoro", "navigate:pomodoro"},         {"export", "action:openExport"},
      {"settings", "action:openSettings"},       {"check_updates", "action:checkUpdates"},
      {"about", "action:openAbout"},
  };
  auto it = events.find(item_id);
  if (it == events.end()) return std::nullopt;
  return it->second;
}

shell::Outcome setup_tray(shell::Shell& shell) {
  shell::TraySpec spec;
  spec.id = "main";
  spec.symbolic_svg = std::string(lib::tray_icon_svg());
  spec.symbolic_png = std::string(lib::tray_icon_png());
  spec.tooltip = "Tamrix - Activity Tracker";
  spec.menu = tray_menu();
  spec.on_menu = [&shell](std::string_view id) { tray_menu_handler(shell, id); };
  spec.on_click = [&shell](const shell::TrayClick& click) { tray_icon_handler(shell, click); };
  auto failed = shell.install_tray(std::move(spec));
  if (failed && failed->rfind(kTrayImageError, 0) == 0)
    fatal("Failed to load tray icon", failed->substr(kTrayImageError.size()));
  return failed;
}

void tray_menu_handler(shell::Shell& shell, std::string_view item_id) {
  if (item_id == "quit") {
    shell.exit(0);
    return;
  }
  if (item_id == "show_hide") {
    // The main window first: an overlay hidden while it is the active window
    // hands the activation to the window below, the blocked program, whose
    // switch shows the overlay again.
    shell::show_main_window(shell);
    shell::hide_overlays(shell);
    return;
  }
  const auto event = tray_menu_event(item_id);
  if (!event) return;
  // Closed, not hidden: the screen the user asked for replaces the blocking.
  for (auto label : {shell::kLimitOverlay, shell::kPomodoroOverlay}) shell::close_if_present(shell, label);
  shell::show_main_window(shell);
  if (shell.is_window_visible(shell::kMainWindow)) shell.emit(*event, nullptr);
}

void tray_icon_handler(shell::Shell& shell, const shell::TrayClick& click) {
  if (click.button != shell::MouseButton::Left || !click.released) return;
  const auto shown = shell.is_window_visible(shell::kMainWindow);
  if (!shown) return;
  if (*shown) {
    shell::hide_if_present(shell, shell::kMainWindow);  // keeps the taskbar entry
    return;
  }
  shell::show_main_window(shell);
}

ShortcutParse parse_shortcut(std::string_view text) {
  shell::Shortcut shortcut;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t plus = text.find('+', start);
    const size_t end = plus == std::string_view::npos ? text.size() : plus;
    parts.emplace_back(text.substr(start, end - start));
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  if (text.empty()) return {std::nullopt, "empty shortcut"};
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    const auto m = lower(parts[i]);
    if (m == "cmdorctrl" || m == "commandorcontrol" || m == "ctrl" || m == "control") shortcut.primary = true;
    else if (m == "shift") shortcut.shift = true;
    else if (m == "alt" || m == "option") shortcut.alt = true;
    else return {std::nullopt, "unknown modifier `" + parts[i] + "`"};
  }
  std::string key = parts.back();
  if (key.empty()) return {std::nullopt, "shortcut has no key"};
  if (key.size() == 1) key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
  if (!is_known_key(key)) return {std::nullopt, "unsupported key `" + key + "`"};
  shortcut.key = key;
  return {shortcut, {}};
}

void setup_global_shortcut(shell::Shell& shell) {
  auto parsed = parse_shortcut(kToggleShortcut);
  if (!parsed.shortcut) {
    log::warn(kUiTarget, "Failed to parse shortcut: {}", parsed.error);
    return;
  }
  if (auto failed = shell.register_shortcut(*parsed.shortcut,
                                            [&shell](bool pressed) { toggle_main_shortcut_handler(shell, pressed); }))
    log::warn(kUiTarget, "Failed to set up shortcut handler: {}", *failed);
}

void toggle_main_shortcut_handler(shell::Shell& shell, bool pressed) {
  if (!pressed) return;
  const auto shown = shell.is_window_visible(shell::kMainWindow);
  if (!shown) return;
  if (*shown) {
    shell::hide_main_to_tray(shell);
    return;
  }
  shell::show_main_window(shell);
}

}  // namespace tamrix::app_setup

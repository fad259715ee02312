#include "shell/autostart_entry.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/paths.h"
#include "support/file_write.h"

namespace tamrix::shell {
namespace {

constexpr const char* kEntryName = "com.tamrix.app.desktop";

// One argument of the Exec key: quoted when it holds a reserved character,
// with the quoting escapes, then the string escape of the file format.
std::string exec_argument(const std::string& arg) {
  static const std::string reserved = " \t\"'\\><~|&;$*?#()`";
  std::string quoted = arg;
  if (arg.empty() || arg.find_first_of(reserved) != std::string::npos) {
    quoted = "\"";
    for (char c : arg) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
      quoted += c;
    }
    quoted += '"';
  }
  std::string out;
  for (char c : quoted) {
    if (c == '\\') out += "\\\\";
    else if (c == '%') out += "%%";
    else out += c;
  }
  return out;
}

std::optional<std::filesystem::path> entry_path() {
  auto dir = autostart_dir();
  if (!dir) return std::nullopt;
  return *dir / kEntryName;
}

}  // namespace

std::optional<std::filesystem::path> autostart_dir() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
    return std::filesystem::path(xdg) / "autostart";
  auto home = platform::home_dir();
  if (!home) return std::nullopt;
  return *home / ".config" / "autostart";
}

std::optional<std::string> autostart_entry_text(const std::filesystem::path& program,
                                                const std::vector<std::string>& args) {
  std::string exec = exec_argument(program.string());
  for (const auto& a : args) exec += " " + exec_argument(a);
  if (exec.find_first_of("\n\r") != std::string::npos) return std::nullopt;
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Tamrix\n"
         "Comment=Activity Tracker\n"
         "Exec=" + exec + "\n"
         // The icon theme name that `cmake --install` gives the program's icon.
         "Icon=com.tamrix.app\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

Outcome enable_autostart(const std::filesystem::path& program, const std::vector<std::string>& args) {
  auto path = entry_path();
  if (!path) return "Could not find the home folder";
  auto text = autostart_entry_text(program, args);
  if (!text) return "The program path cannot be written into an autostart entry: " + program.string();
  std::error_code ec;
  std::filesystem::create_directories(path->parent_path(), ec);
  if (ec) return ec.message();
  return support::write_file_atomically(*path, *text);
}

Outcome disable_autostart() {
  auto path = entry_path();
  if (!path) return "Could not find the home folder";
  std::error_code ec;
  std::filesystem::remove(*path, ec);
  if (ec) return ec.message();
  return std::nullopt;
}

std::optional<bool> autostart_enabled() {
  auto path = entry_path();
  if (!path) return std::nullopt;
  std::error_code ec;
  if (!std::filesystem::exists(*path, ec)) return ec ? std::nullopt : std::optional<bool>(false);
  std::ifstream in(*path);
  if (!in) return std::nullopt;
  std::string line;
  bool in_main_group = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '[') in_main_group = line == "[Desktop Entry]";
    else if (in_main_group && (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false")) return false;
  }
  return true;
}

}  // namespace tamrix::shell

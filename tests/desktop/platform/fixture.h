#pragma once
// The data folders every platform desktop test runs with: GIO finds only
// the desktop entries written here, so lookups do not depend on what the
// machine has installed. Set up by the test program's main before any test.
#include <unistd.h>

#include <filesystem>
#include <string>

namespace tamrix::testkit {

// XDG_DATA_DIRS of this run. It holds:
//   applications/tamrix-probe-editor.desktop  Name=Probe Editor,
//       StartupWMClass=ProbeEditor, Icon=tamrix-probe-editor (48 px, red)
//   applications/code.desktop                 Name=Visual Studio Code,
//       StartupWMClass=Code, no icon file
//   mime -> /usr/share/mime (image loaders need it)
const std::filesystem::path& desktop_fixture_dir();

// The display an `Xvfb -displayfd` names on `fd` (":5"), or "" if it ended
// first. Xvfb writes the number and its line end apart and dies if the pipe
// closes between the two, so this reads up to the line end; `fd` is closed.
inline std::string read_display_name(int fd) {
  std::string text;
  char got[32];
  ssize_t n;
  while (text.find('\n') == std::string::npos && (n = read(fd, got, sizeof got)) > 0) text.append(got, n);
  close(fd);
  const size_t end = text.find('\n');
  return end == std::string::npos || end == 0 ? "" : ":" + text.substr(0, end);
}

}  // namespace tamrix::testkit

#pragma once
// The data folders every platform desktop test runs with: GIO finds only
// the desktop entries written here, so lookups do not depend on what the
// machine has installed. Set up by the test program's main before any test.
#include <filesystem>

namespace tamrix::testkit {

// XDG_DATA_DIRS of this run. It holds:
//   applications/tamrix-probe-editor.desktop  Name=Probe Editor,
//       StartupWMClass=ProbeEditor, Icon=tamrix-probe-editor (48 px, red)
//   applications/code.desktop                 Name=Visual Studio Code,
//       StartupWMClass=Code, no icon file
//   mime -> /usr/share/mime (image loaders need it)
const std::filesystem::path& desktop_fixture_dir();

}  // namespace tamrix::testkit

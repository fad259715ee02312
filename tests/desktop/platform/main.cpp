// The platform layer's desktop tests: run under Xvfb and a session bus by
// scripts/test-desktop.sh. Without a display each test skips.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "fixture.h"

namespace tamrix::testkit {
namespace {

std::filesystem::path g_fixture;

void write_file(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

void write_fixture(const std::filesystem::path& root) {
  write_file(root / "applications/tamrix-probe-editor.desktop",
             "[Desktop Entry]\nType=Application\nName=Probe Editor\nExec=true\n"
             "StartupWMClass=ProbeEditor\nIcon=tamrix-probe-editor\n");
  write_file(root / "applications/code.desktop",
             "[Desktop Entry]\nType=Application\nName=Visual Studio Code\nExec=true\nStartupWMClass=Code\n");
  write_file(root / "icons/hicolor/index.theme",
             "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nContext=Applications\n"
             "Type=Threshold\n");
  GdkPixbuf* red = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 48, 48);
  gdk_pixbuf_fill(red, 0xff0000ff);
  std::filesystem::create_directories(root / "icons/hicolor/48x48/apps");
  gdk_pixbuf_save(red, (root / "icons/hicolor/48x48/apps/tamrix-probe-editor.png").c_str(), "png", nullptr, nullptr);
  g_object_unref(red);
  // Image loading finds file types through the shared MIME database, which
  // lives in the data folders too.
  std::error_code ec;
  if (std::filesystem::exists("/usr/share/mime")) std::filesystem::create_directory_symlink("/usr/share/mime", root / "mime", ec);
}

}  // namespace

const std::filesystem::path& desktop_fixture_dir() { return g_fixture; }

}  // namespace tamrix::testkit

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  char pattern[] = "/tmp/tamrix-desktop-XXXXXX";
  if (!mkdtemp(pattern)) return 2;
  tamrix::testkit::g_fixture = pattern;
  tamrix::testkit::write_fixture(pattern);
  // GIO reads these once, on first use: before any test.
  setenv("XDG_DATA_DIRS", pattern, 1);
  setenv("XDG_DATA_HOME", (std::string(pattern) + "/home").c_str(), 1);
  const int status = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(pattern, ec);
  return status;
}

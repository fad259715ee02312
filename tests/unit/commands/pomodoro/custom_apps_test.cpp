#include <gtest/gtest.h>

#include <algorithm>

#include "platform/desktop_entry.h"
#include "support/fake_platform.h"
#include "support/log.h"
#include "unit/services/pomodoro_timer/pomodoro_kit.h"

using namespace tamrix;
using namespace tamrix::testkit::pomodoro;
using Lines = std::vector<std::string>;

namespace {

// The fake desktop with the real desktop-entry reader behind it.
struct EntryReadingPlatform : testkit::FakePlatform {
  std::optional<platform::BundleInfo> read_application_bundle(const std::filesystem::path& path) override {
    return platform::read_desktop_entry(path);
  }
};

TEST(PomodoroCustomApps, UpsertOrderAndRemoval) {
  ClockScope clock(1000);
  testkit::TestApp app;
  auto added = app.call("pomodoro_add_custom_app",
                        {{"bundleId", "org.gnome.gedit"}, {"appName", "gedit"}, {"appPath", "/a/gedit.desktop"}});
  EXPECT_EQ(added.value(), (Json{{"id", 1}, {"bundleId", "org.gnome.gedit"}, {"appName", "gedit"},
                                 {"appPath", "/a/gedit.desktop"}, {"createdAt", 1000}}));
  app.call("pomodoro_add_custom_app", {{"bundleId", "firefox"}, {"appName", "Firefox"}});
  app.call("pomodoro_add_custom_app", {{"bundleId", ""}, {"appName", "Zed"}});  // stored as given

  clock.advance_seconds(5);
  // The same bundle again keeps its row and first creation time, takes the new
  // name and drops the path it was not given.
  added = app.call("pomodoro_add_custom_app", {{"bundleId", "org.gnome.gedit"}, {"appName", "Text Editor"}});
  EXPECT_EQ(added.value(), (Json{{"id", 1}, {"bundleId", "org.gnome.gedit"}, {"appName", "Text Editor"},
                                 {"appPath", nullptr}, {"createdAt", 6000}}));
  EXPECT_EQ(rows(app, "SELECT id, bundle_id, app_name, app_path, created_at FROM pomodoro_custom_apps ORDER BY id"),
            (Lines{"1 org.gnome.gedit Text Editor NULL 1000", "2 firefox Firefox NULL 1000", "3  Zed NULL 1000"}));

  // Byte order: capitals first.
  app.call("pomodoro_add_custom_app", {{"bundleId", "b"}, {"appName", "alacritty"}});
  Lines names;
  const Json listed = app.call("pomodoro_get_custom_apps").value();
  for (const auto& a : listed) names.push_back(a["appName"].get<std::string>());
  EXPECT_EQ(names, (Lines{"Firefox", "Text Editor", "Zed", "alacritty"}));

  EXPECT_EQ(app.call("pomodoro_remove_custom_app", {{"bundleId", "firefox"}}).value(), true);
  EXPECT_EQ(app.call("pomodoro_remove_custom_app", {{"bundleId", "firefox"}}).value(), false);
  EXPECT_EQ(app.call("pomodoro_get_custom_apps").value().size(), 3u);

  exec(app, "DROP TABLE pomodoro_custom_apps");
  log::Capture capture("error");
  EXPECT_EQ(app.call("pomodoro_add_custom_app", {{"bundleId", "x"}, {"appName", "X"}}).error(),
            "Failed to add custom app");
  EXPECT_TRUE(capture.contains("Failed to add custom app: no such table"));
  EXPECT_EQ(app.call("pomodoro_get_custom_apps").value(), Json::array());
  EXPECT_EQ(app.call("pomodoro_remove_custom_app", {{"bundleId", "x"}}).value(), false);
}

TEST(PomodoroCustomApps, DesktopEntryReader) {
  testkit::TempDir dir;
  const auto folder = dir / R"(odd "folder" \ name)";
  std::filesystem::create_directories(folder);
  auto entry = [&](const std::string& file, const std::string& body) {
    testkit::write_text(folder / file, "[Desktop Entry]\nType=Application\n" + body);
    return folder / file;
  };
  struct Case {
    std::filesystem::path path;
    std::optional<std::string> name;  // nothing: refused
    std::string bundle_id;
    const char* warning;
  } cases[] = {
      {entry("org.example.Quote.desktop", "Name=Say \"hi\" & 'bye'\nExec=true\n"), R"(Say "hi" & 'bye')",
       "org.example.Quote", nullptr},
      {entry("full.desktop", "Name=Plain\nX-GNOME-FullName=Full Name\nExec=true %U\n"), "Full Name", "full", nullptr},
      {entry("firefox.desktop", "Name=Firefox\nExec=true\n"), "Firefox", "org.mozilla.firefox", nullptr},
      {entry("nameless.desktop", "Exec=true\n"), "", "nameless", nullptr},
      {entry("gone.desktop", "Name=Gone\nExec=/nonexistent/program\n"), std::nullopt, "",
       "Could not read bundle info from: "},
      {entry("link.desktop", "Name=L\nExec=true\n").replace_filename("link.DESKTOP"), std::nullopt, "",
       "Invalid app path (must end with .desktop): "},
      {entry(".desktop", "Name=Nothing\nExec=true\n"), std::nullopt, "", "App has no bundle ID: "},
  };
  for (const auto& c : cases) {
    log::Capture capture("warn");
    const auto info = platform::read_desktop_entry(c.path);
    ASSERT_EQ(info.has_value(), c.name.has_value()) << c.path;
    if (info) {
      EXPECT_EQ(info->name, *c.name);
      EXPECT_EQ(info->bundle_id, c.bundle_id);
    }
    if (c.warning) {
      EXPECT_TRUE(capture.contains(std::string(c.warning) + c.path.string())) << c.path;
    }
  }

  // The selection answers what the reader found, or null when cancelled.
  testkit::TestApp app;
  EntryReadingPlatform desktop;
  app.shell.next_panel_path = folder / "org.example.Quote.desktop";
  EXPECT_EQ(call_with(app, &desktop, "pomodoro_select_custom_app").value(),
            (Json{{"bundleId", "org.example.Quote"},
                  {"appName", R"(Say "hi" & 'bye')"},
                  {"appPath", (folder / "org.example.Quote.desktop").string()}}));
  app.shell.next_panel_path = folder / "gone.desktop";
  EXPECT_EQ(call_with(app, &desktop, "pomodoro_select_custom_app").error(), "Could not read app bundle information");
  app.shell.next_panel_path.reset();
  EXPECT_EQ(call_with(app, &desktop, "pomodoro_select_custom_app").value(), nullptr);
  EXPECT_EQ(app.call("pomodoro_get_custom_apps").value(), Json::array()) << "selecting stores nothing";
  const auto calls = app.shell.calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "open_panel Select Application"), calls.end());
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>

#include "support/log.h"
#include "support/test_state.h"

using namespace tamrix;
using testkit::TestApp;

TEST(AutostartCommands, SwitchingRecordsTheChoiceInTheSettings) {
  TestApp app;
  log::Capture capture("info");
  EXPECT_EQ(app.call("autostart_is_enabled").value(), false);
  EXPECT_EQ(app.call("autostart_enable").value(), true);
  EXPECT_EQ(app.call("autostart_is_enabled").value(), true);
  EXPECT_TRUE(app.state->settings.read()->launch_at_login);
  EXPECT_NE(testkit::read_text(app.state->settings_path()).find("\"launchAtLogin\": true"), std::string::npos);
  EXPECT_EQ(app.call("autostart_disable").value(), true);
  EXPECT_FALSE(app.state->settings.read()->launch_at_login);
  EXPECT_TRUE(capture.contains("INFO tamrix_lib::commands::autostart: Autostart enabled"));
  EXPECT_TRUE(capture.contains("INFO tamrix_lib::commands::autostart: Autostart disabled"));
}

TEST(AutostartCommands, AFailedSwitchChangesNothing) {
  TestApp app;
  log::Capture capture("info");
  app.shell.launch_at_login_result = "cannot write the autostart entry";
  EXPECT_EQ(app.call("autostart_enable").error(), "cannot write the autostart entry");
  EXPECT_FALSE(app.state->settings.read()->launch_at_login);
  EXPECT_FALSE(std::filesystem::exists(app.state->settings_path()));
  EXPECT_TRUE(capture.lines().empty());
}

TEST(AutostartCommands, AFailedSaveIsLoggedAndTheSwitchStillSucceeds) {
  TestApp app;
  log::Capture capture("info");
  std::filesystem::create_directories(app.state->settings_path());  // a folder where the file should go
  EXPECT_EQ(app.call("autostart_enable").value(), true);
  EXPECT_TRUE(app.state->settings.read()->launch_at_login) << "kept in memory";
  const auto lines = capture.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("ERROR tamrix_lib::commands::autostart: Failed to save settings after enabling autostart: ", 0),
            0u)
      << lines[0];
  EXPECT_EQ(lines[1], "INFO tamrix_lib::commands::autostart: Autostart enabled");
}

TEST(AutostartCommands, OpeningTheEntryFolderEscapesItsAddress) {
  TestApp app;
  testkit::TempDir dir;
  const auto config = dir.path() / "my #1 config%";
  testkit::ScopedEnv env("XDG_CONFIG_HOME", config.c_str());
  EXPECT_TRUE(app.call("autostart_open_settings").value().is_null());
  EXPECT_TRUE(std::filesystem::is_directory(config / "autostart"));
  // Unescaped, "#" cut the address short and the file manager opened the wrong folder.
  EXPECT_EQ(app.shell.calls().back(), "open_url file://" + dir.path().string() + "/my%20%231%20config%25/autostart");
}

TEST(PermissionCommands, OnlyAccessibilityIsChecked) {
  TestApp app;
  log::Capture capture("debug");
  EXPECT_EQ(app.call("permission_check", {{"permissionType", "accessibility"}}).value(), true);
  EXPECT_EQ(app.call("permission_check", {{"permissionType", "Accessibility"}}).value(), false);
  EXPECT_EQ(app.call("permission_request", {{"permissionType", "screen-recording"}}).value(), false);
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{
                                 "DEBUG tamrix_lib::platform::permissions: Accessibility check (prompt=false): true"}));

  app.platform.set_permitted(false);  // the display layer is not connected
  EXPECT_EQ(app.call("permission_request", {{"permissionType", "accessibility"}}).value(), false);
  EXPECT_TRUE(capture.contains("DEBUG tamrix_lib::platform::permissions: Accessibility check (prompt=true): false"));
  EXPECT_TRUE(capture.contains(
      "ERROR tamrix_lib::platform::permissions: Accessibility permission not granted - app features will be limited"));
  EXPECT_TRUE(capture.contains("INFO tamrix_lib::commands::permissions: Accessibility permission request result: false"));
  // Asked again while refused it said so every time, each second for ever.
  app.call("permission_check", {{"permissionType", "accessibility"}});
  const auto lines = capture.lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("ERROR"); }), 1);

  EXPECT_EQ(app.call("permission_check").error(), "command permission_check missing required key permissionType");
  EXPECT_EQ(app.call("permission_open_settings", {{"permissionType", 1}}).error(),
            "invalid args `permissionType` for command `permission_open_settings`: invalid type: integer `1`, expected a string");
  EXPECT_EQ(app.call("permission_open_settings").error(), "Permission settings are not available on this desktop");
}

#include "app_setup/tray.h"

#include <gtest/gtest.h>

#include "support/fake_shell.h"
#include "support/log.h"

using namespace tamrix;
using namespace tamrix::app_setup;
using testkit::FakeShell;

namespace {

}  // namespace

TEST(TrayMenu, TenEntriesInOrderWithTheirAccelerators) {
  std::vector<std::string> rows;
  for (const auto& item : tray_menu())
    rows.push_back(item.id.empty() ? "---" : item.id + "|" + item.text + "|" + item.accelerator);
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "show_hide|Show Tamrix|CmdOrCtrl+Shift+O", "---", "pomodoro|Pomodoro|", "export|Export Data|",
                      "---", "settings|Settings...|", "check_updates|Check for Updates...|", "about|About Tamrix|",
                      "---", "quit|Quit Tamrix|CmdOrCtrl+Q"}));
}

TEST(TrayMenu, ScreenItemsCloseBothOverlaysShowMainAndEmitOnce) {
  const std::pair<const char*, const char*> items[] = {{"pomodoro", "navigate:pomodoro"},
                                                       {"export", "action:openExport"},
                                                       {"settings", "action:openSettings"},
                                                       {"check_updates", "action:checkUpdates"},
                                                       {"about", "action:openAbout"}};
  for (const auto& [id, event] : items) {
    FakeShell shell;
    shell.add_window("main", false);
    shell.add_window("limit-overlay", true);
    shell.add_window("pomodoro-overlay", true);
    tray_menu_handler(shell, id);
    EXPECT_FALSE(shell.has_window("limit-overlay")) << id << ": closed, not hidden";
    EXPECT_FALSE(shell.has_window("pomodoro-overlay")) << id;
    EXPECT_TRUE(shell.window("main")->visible) << id;
    ASSERT_EQ(shell.emitted().size(), 1u) << id;
    EXPECT_EQ(shell.emitted()[0].event, event);
    EXPECT_TRUE(shell.emitted()[0].payload.is_null());
  }
}

TEST(TrayMenu, ShowItemHidesOverlaysWithoutEventAndQuitExitsWithZero) {
  FakeShell shell;
  shell.add_window("main", true);
  shell.add_window("pomodoro-overlay", true);
  tray_menu_handler(shell, "show_hide");
  ASSERT_TRUE(shell.has_window("pomodoro-overlay")) << "kept for its next show";
  EXPECT_FALSE(shell.window("pomodoro-overlay")->visible);
  EXPECT_TRUE(shell.window("main")->visible) << "the item never hides a visible window";
  EXPECT_TRUE(shell.emitted().empty());

  const auto intents = shell.intents().size();
  tray_menu_handler(shell, "Quit");  // ids compare exactly
  tray_menu_handler(shell, "");
  EXPECT_EQ(shell.intents().size(), intents);
  EXPECT_FALSE(shell.exit_code());
  tray_menu_handler(shell, "quit");
  EXPECT_EQ(shell.exit_code(), 0);
}

TEST(TrayMenu, WithoutAMainWindowOverlaysStillCloseAndNothingIsEmitted) {
  FakeShell shell;
  shell.add_window("limit-overlay", true);
  tray_menu_handler(shell, "settings");
  EXPECT_FALSE(shell.has_window("limit-overlay"));
  EXPECT_TRUE(shell.emitted().empty());
}

TEST(TrayIcon, OnlyALeftReleaseToggles) {
  FakeShell shell;
  shell.add_window("main", true);
  shell.policy = shell::ActivationPolicy::Regular;
  for (const auto click : {shell::TrayClick{shell::MouseButton::Left, false},
                           shell::TrayClick{shell::MouseButton::Right, true},
                           shell::TrayClick{shell::MouseButton::Middle, true}})
    tray_icon_handler(shell, click);
  EXPECT_TRUE(shell.window("main")->visible);

  tray_icon_handler(shell, {shell::MouseButton::Left, true});
  EXPECT_FALSE(shell.window("main")->visible);
  EXPECT_EQ(shell.policy, shell::ActivationPolicy::Regular) << "a tray hide keeps the taskbar entry";
  tray_icon_handler(shell, {shell::MouseButton::Left, true});
  EXPECT_TRUE(shell.window("main")->visible);
}

TEST(Shortcut, PressTogglesReleaseDoesNothingAndHidingDropsThePolicy) {
  FakeShell shell;
  shell.add_window("main", false);
  shell.policy = shell::ActivationPolicy::Accessory;
  toggle_main_shortcut_handler(shell, true);
  EXPECT_TRUE(shell.window("main")->visible);
  EXPECT_EQ(shell.policy, shell::ActivationPolicy::Regular);
  toggle_main_shortcut_handler(shell, false);
  EXPECT_TRUE(shell.window("main")->visible);
  toggle_main_shortcut_handler(shell, true);
  EXPECT_FALSE(shell.window("main")->visible);
  EXPECT_EQ(shell.policy, shell::ActivationPolicy::Accessory);
  EXPECT_EQ(shell.intent_lines(), (std::vector<std::string>{"show main regular hold 100ms", "hide main accessory"}));
}

TEST(Shortcut, ParsesModifiersAndOneKey) {
  struct Case {
    const char* text;
    bool ok;
    bool primary, shift, alt;
    const char* key_or_error;
  } cases[] = {
      {"CmdOrCtrl+Shift+O", true, true, true, false, "O"},
      {"ctrl+q", true, true, false, false, "Q"},
      {"Alt+F13", true, false, false, true, "F13"},
      {"Shift+Space", true, false, true, false, "Space"},
      {"", false, false, false, false, "empty shortcut"},
      {"CmdOrCtrl+Shift+", false, false, false, false, "shortcut has no key"},
      {"Hyper+O", false, false, false, false, "unknown modifier `Hyper`"},
      {"CmdOrCtrl+F25", false, false, false, false, "unsupported key `F25`"},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_shortcut(c.text);
    ASSERT_EQ(parsed.shortcut.has_value(), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_EQ(parsed.error, c.key_or_error) << c.text;
      continue;
    }
    EXPECT_EQ(parsed.shortcut->primary, c.primary) << c.text;
    EXPECT_EQ(parsed.shortcut->shift, c.shift) << c.text;
    EXPECT_EQ(parsed.shortcut->alt, c.alt) << c.text;
    EXPECT_EQ(parsed.shortcut->key, c.key_or_error) << c.text;
  }
}

TEST(Shortcut, ARefusedRegistrationIsOneWarningAndTheProgramGoesOn) {
  log::Capture capture("warn");
  FakeShell shell;
  shell.shortcut_result = "the key is taken";
  setup_global_shortcut(shell);
  EXPECT_EQ(capture.lines(), (std::vector<std::string>{
                                 "WARN tamrix_lib::app_setup::ui: Failed to set up shortcut handler: the key is taken"}));

  FakeShell working;
  working.add_window("main", false);
  setup_global_shortcut(working);
  ASSERT_TRUE(working.shortcut());
  EXPECT_TRUE(working.shortcut()->primary && working.shortcut()->shift);
  working.press_shortcut();
  EXPECT_TRUE(working.window("main")->visible);
}

TEST(TrayIconSetup, InstallsTheIconWithItsMenuAndRoutesItsEvents) {
  FakeShell shell;
  ASSERT_FALSE(setup_tray(shell));
  const auto tray = shell.tray();
  ASSERT_TRUE(tray);
  EXPECT_EQ(tray->id, "main");
  EXPECT_EQ(tray->tooltip, "Tamrix - Activity Tracker");
  EXPECT_EQ(tray->menu.size(), 10u);
  EXPECT_EQ(tray->symbolic_svg.rfind("<svg", 0), 0u) << tray->symbolic_svg.substr(0, 40);
  // The pre-drawn image the program draws with, so that it never loads the SVG renderer.
  EXPECT_EQ(tray->symbolic_png.rfind("\x89PNG\r\n\x1a\n", 0), 0u);
  tray->on_menu("quit");
  EXPECT_EQ(shell.exit_code(), 0);

  FakeShell refusing;
  refusing.tray_result = "no status area";
  EXPECT_EQ(setup_tray(refusing), "no status area");
}

TEST(TrayIconSetupDeathTest, AnUndecodableImageEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  FakeShell shell;
  shell.tray_result = std::string(kTrayImageError) + "not a PNG";
  EXPECT_DEATH(setup_tray(shell), "Failed to load tray icon: not a PNG\n");
}

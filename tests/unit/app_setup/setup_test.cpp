#include "app_setup/setup.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "lib/app_state.h"
#include "support/fake_shell.h"
#include "support/log.h"
#include "support/temp_dir.h"

using namespace tamrix;
using testkit::FakeShell;

namespace {

struct Fixture {
  testkit::TempDir home;
  testkit::ScopedEnv home_env{"HOME", home.path().c_str()};
  testkit::ScopedEnv data_env{"XDG_DATA_HOME", nullptr};
  FakeShell shell;

  Fixture() {
    shell.add_window("main", false);
  }
  std::filesystem::path data_dir() const { return home.path() / ".local/share/com.tamrix.app"; }
};

}  // namespace

TEST(SetupHook, BuildsTheStateTrayAndShortcutThenShowsMainWithoutAHold) {
  log::Capture capture("info");
  Fixture f;
  const auto resources = f.home.path() / "bundle";
  std::filesystem::create_directories(resources / "resources/defaults");
  testkit::write_text(resources / "resources/defaults/apps.json", "[]\n");
  f.shell.resources = resources;

  app_setup::SetupResult result;
  ASSERT_FALSE(app_setup::setup_app(f.shell, nullptr, false, result));
  ASSERT_TRUE(result.state);
  EXPECT_EQ(result.state->app_data_dir, f.data_dir());
  EXPECT_TRUE(std::filesystem::exists(f.data_dir() / "activity.db"));
  EXPECT_TRUE(std::filesystem::exists(f.data_dir() / "defaults/apps.json")) << "shipped table copied";
  EXPECT_TRUE(f.shell.tray());
  EXPECT_TRUE(f.shell.shortcut());
  EXPECT_TRUE(result.main_listener_attached);

  const auto main = f.shell.window("main");
  EXPECT_TRUE(main->visible);
  EXPECT_TRUE(main->focused);
  EXPECT_EQ(f.shell.policy, shell::ActivationPolicy::Regular);
  EXPECT_EQ(f.shell.intent_lines(), (std::vector<std::string>{"show main regular"})) << "no on-top flash at start";
  EXPECT_TRUE(capture.contains("INFO tamrix_lib: Tamrix setup complete"));
}

TEST(SetupHook, HiddenStartLeavesMainHiddenAndSaysSo) {
  log::Capture capture("info");
  Fixture f;
  app_setup::SetupResult result;
  ASSERT_FALSE(app_setup::setup_app(f.shell, nullptr, true, result));
  EXPECT_FALSE(f.shell.window("main")->visible);
  EXPECT_TRUE(f.shell.intents().empty());
  EXPECT_TRUE(f.shell.tray()) << "the tray is the only sign of the program";
  EXPECT_TRUE(capture.contains("INFO tamrix_lib: Skipping window show - launched at login (hidden mode)"));
}

TEST(SetupHook, AVisibleMainIsLeftAloneAndATrayFailureIsAnswered) {
  Fixture f;
  f.shell.set_visible("main", true);
  app_setup::SetupResult result;
  ASSERT_FALSE(app_setup::setup_app(f.shell, nullptr, false, result));
  EXPECT_TRUE(f.shell.intents().empty());

  Fixture g;
  g.shell.tray_result = "no status area";
  app_setup::SetupResult failed;
  EXPECT_EQ(app_setup::setup_app(g.shell, nullptr, false, failed), "no status area");
  EXPECT_TRUE(failed.state) << "the state exists before the tray";
}

TEST(SetupHookDeathTest, AFolderThatCannotBeMadeEndsTheProcessWithItsMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child ends without clean-up, so no temporary folder: a file as the parent.
  testkit::ScopedEnv data("XDG_DATA_HOME", "/dev/null");
  FakeShell shell;
  app_setup::SetupResult result;
  EXPECT_DEATH(app_setup::setup_app(shell, nullptr, false, result), "Failed to create app data dir: Not a directory");
}

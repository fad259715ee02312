#include "shell/autostart_entry.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

using namespace tamrix;
using namespace tamrix::shell;

TEST(AutostartEntry, ExecQuotesPathsTheDesktopWouldSplit) {
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/bin/tamrix", "Exec=/usr/bin/tamrix --hidden"},
      {"/opt/My Apps/tamrix", "Exec=\"/opt/My Apps/tamrix\" --hidden"},
      {"/opt/a\"b$c/tamrix", "Exec=\"/opt/a\\\\\"b\\\\$c/tamrix\" --hidden"},
      {"/opt/100%/tamrix", "Exec=/opt/100%%/tamrix --hidden"},
  };
  for (const auto& [program, exec] : cases) {
    const auto text = autostart_entry_text(program, {"--hidden"});
    ASSERT_TRUE(text) << program;
    EXPECT_NE(text->find(std::string("\n") + exec + "\n"), std::string::npos) << *text;
    EXPECT_EQ(text->rfind("[Desktop Entry]\nType=Application\nName=Tamrix\n", 0), 0u);
    EXPECT_NE(text->find("\nIcon=com.tamrix.app\n"), std::string::npos) << *text;
  }
  EXPECT_FALSE(autostart_entry_text("/opt/evil\n[Desktop Entry]/tamrix", {"--hidden"}));
}

TEST(AutostartEntry, EnableDisableAndWhatCountsAsEnabled) {
  testkit::TempDir dir;
  testkit::ScopedEnv config("XDG_CONFIG_HOME", dir.path().c_str());
  const auto entry = dir.path() / "autostart/com.tamrix.app.desktop";
  EXPECT_EQ(autostart_enabled(), false);
  ASSERT_FALSE(enable_autostart("/usr/bin/tamrix", {"--hidden"}));
  EXPECT_EQ(autostart_enabled(), true);
  EXPECT_NE(testkit::read_text(entry).find("Exec=/usr/bin/tamrix --hidden\n"), std::string::npos);

  // The desktop's own switch-off marks the entry instead of removing it.
  testkit::write_text(entry, "[Desktop Entry]\nType=Application\nExec=tamrix --hidden\nHidden=true\n");
  EXPECT_EQ(autostart_enabled(), false);
  testkit::write_text(entry, "[Desktop Entry]\nExec=tamrix\n[Desktop Action x]\nHidden=true\n");
  EXPECT_EQ(autostart_enabled(), true) << "only the main group counts";

  ASSERT_FALSE(disable_autostart());
  EXPECT_FALSE(std::filesystem::exists(entry));
  EXPECT_FALSE(disable_autostart()) << "a missing entry is success";
}

TEST(AutostartEntry, FolderFollowsXdgConfigHomeOrHome) {
  testkit::TempDir home;
  testkit::ScopedEnv h("HOME", home.path().c_str());
  testkit::ScopedEnv relative("XDG_CONFIG_HOME", "relative/config");
  EXPECT_EQ(autostart_dir(), home.path() / ".config/autostart") << "a relative value is ignored";
  testkit::ScopedEnv absolute("XDG_CONFIG_HOME", "/etc/xdg-test");
  EXPECT_EQ(autostart_dir(), std::filesystem::path("/etc/xdg-test/autostart"));
}

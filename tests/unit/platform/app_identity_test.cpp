#include "platform/app_identity.h"

#include <gtest/gtest.h>

namespace tamrix::platform {
namespace {

// The category, browser and IDE tables only know reverse-DNS identifiers; an
// application reported under its Linux name would fall into "Other".
TEST(AppIdentity, WellKnownApplicationsGetTheIdentifiersTheTablesUse) {
  struct Case {
    const char *desktop_id, *wm_class, *wm_instance, *expected;
  };
  const Case cases[] = {
      {"firefox-esr", "firefox-esr", "Navigator", "org.mozilla.firefox"},
      {"chromium", "Chromium", "chromium", "org.chromium.Chromium"},
      {"", "Google-chrome", "google-chrome", "com.google.Chrome"},
      {"code", "Code", "code", "com.microsoft.VSCode"},
      {"", "jetbrains-pycharm-ce", "jetbrains-pycharm-ce", "com.jetbrains.pycharm.ce"},
      {"", "jetbrains-idea", "jetbrains-idea", "com.jetbrains.intellij"},
      {"", "Slack", "slack", "com.tinyspeck.slackmacgap"},
      {"org.gnome.Terminal", "Gnome-terminal", "gnome-terminal-server", "com.apple.Terminal"},
      {"", "kitty", "kitty", "net.kovidgoyal.kitty"},
      {"", "thunderbird", "Mail", "org.mozilla.thunderbird"},
      {"", "Tamrix", "tamrix", "com.tamrix.app"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(application_identity(c.desktop_id, c.wm_class, c.wm_instance), c.expected) << c.wm_class;
}

// Unknown programs keep a stable name of their own: the desktop id first,
// because the class of some toolkits changes with the window.
TEST(AppIdentity, UnknownApplicationsFallBackToDesktopIdThenClassThenInstance) {
  EXPECT_EQ(application_identity("org.example.Tool", "Tool", "tool"), "org.example.Tool");
  EXPECT_EQ(application_identity("", "Tool", "tool"), "Tool");
  EXPECT_EQ(application_identity("", "", "tool"), "tool");
  EXPECT_EQ(application_identity("", "", ""), "");
}

// A desktop id that names a known application wins over a class that names
// another one: the entry is what the user installed.
TEST(AppIdentity, DesktopIdIsLookedUpBeforeTheClass) {
  EXPECT_EQ(application_identity("code", "Chromium", ""), "com.microsoft.VSCode");
  EXPECT_EQ(application_identity("org.example.Tool", "Chromium", ""), "org.chromium.Chromium");
}

TEST(AppIdentity, LookupIgnoresAsciiCaseOnly) {
  EXPECT_EQ(known_identity("FIREFOX"), "org.mozilla.firefox");
  EXPECT_EQ(known_identity("Firefox"), "org.mozilla.firefox");
  EXPECT_FALSE(known_identity("firefox "));
  EXPECT_FALSE(known_identity(""));
  // Generic names that several programs use map to nothing.
  EXPECT_FALSE(known_identity("Navigator"));
  EXPECT_FALSE(known_identity("Mail"));
}

}  // namespace
}  // namespace tamrix::platform

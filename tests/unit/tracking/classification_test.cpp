#include "tracking/classification.h"

#include <gtest/gtest.h>

#include <set>

#include "database/migrations.h"

using namespace tamrix;

TEST(Classification, MembershipIsExactAndCaseSensitive) {
  EXPECT_TRUE(tracking::is_browser_app("com.apple.Safari"));
  EXPECT_FALSE(tracking::is_browser_app("com.apple.safari"));
  EXPECT_FALSE(tracking::is_browser_app("com.apple.Safari "));
  EXPECT_TRUE(tracking::is_ide_app("com.jetbrains.pycharm"));
  EXPECT_TRUE(tracking::is_ide_app("com.jetbrains.PyCharm"));
  EXPECT_TRUE(tracking::is_ide_app("com.todesktop.230313mzl4w4u92"));
  EXPECT_FALSE(tracking::is_ide_app("com.jetbrains.intellij.ce"));  // no prefix matching
  EXPECT_FALSE(tracking::is_ide_app(""));
  EXPECT_TRUE(tracking::is_tracking_ignored("com.tamrix.app"));
  EXPECT_TRUE(tracking::is_tracking_ignored(tracking::SHELL_DEV_BUNDLE_ID));
  EXPECT_FALSE(tracking::is_tracking_ignored("com.apple.finder"));
}

TEST(Classification, EveryListedIdentifierIsAMemberOnce) {
  const std::set<std::string_view> ides(tracking::IDE_BUNDLE_IDS.begin(), tracking::IDE_BUNDLE_IDS.end());
  const std::set<std::string_view> browsers(tracking::BROWSER_BUNDLE_IDS.begin(), tracking::BROWSER_BUNDLE_IDS.end());
  const std::set<std::string_view> ignored(tracking::TRACKING_IGNORE_BUNDLE_IDS.begin(),
                                           tracking::TRACKING_IGNORE_BUNDLE_IDS.end());
  EXPECT_EQ(ides.size(), 15u);
  EXPECT_EQ(browsers.size(), 39u);
  EXPECT_EQ(ignored.size(), 18u);
  for (auto id : ides) EXPECT_TRUE(tracking::is_ide_app(id) && !tracking::is_browser_app(id)) << id;
  for (auto id : browsers) EXPECT_TRUE(tracking::is_browser_app(id) && !tracking::is_ide_app(id)) << id;
  for (auto id : ignored) EXPECT_TRUE(tracking::is_tracking_ignored(id)) << id;
  // The system processes are ignored by capture and left out by the reports alike.
  for (auto id : database::SYSTEM_PROCESS_BUNDLE_IDS) EXPECT_TRUE(tracking::is_tracking_ignored(id)) << id;
}

// These lists are pasted into SQL as quoted literals; a quote (or a
// backslash, or a control character) in one would change the statement.
TEST(Classification, ConstantIdentifierListsHoldNoQuoteCharacters) {
  auto check = [](const char* list, const auto& ids) {
    for (std::string_view id : ids) {
      EXPECT_FALSE(id.empty()) << list;
      for (unsigned char ch : id)
        EXPECT_TRUE(ch != '\'' && ch != '"' && ch != '`' && ch != '\\' && ch >= 0x20 && ch != 0x7f)
            << list << ": " << id;
    }
    EXPECT_NO_THROW(database::sql_literal_list(ids)) << list;
  };
  check("IDE_BUNDLE_IDS", tracking::IDE_BUNDLE_IDS);
  check("BROWSER_BUNDLE_IDS", tracking::BROWSER_BUNDLE_IDS);
  check("TRACKING_IGNORE_BUNDLE_IDS", tracking::TRACKING_IGNORE_BUNDLE_IDS);
  check("SYSTEM_PROCESS_BUNDLE_IDS", database::SYSTEM_PROCESS_BUNDLE_IDS);
  EXPECT_EQ(database::SYSTEM_PROCESS_SQL_LIST().rfind("'com.apple.loginwindow', 'com.apple.SecurityAgent', ", 0), 0u);
}

#include "lib/asset_scope.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

using namespace tamrix;
using tamrix::lib::resolve_asset_path;

TEST(AssetScope, OnlyRegularFilesInsideTheIconCacheAfterResolvingThePath) {
  testkit::TempDir dir;
  const auto icons = dir.path() / "com.tamrix.app/icons";
  std::filesystem::create_directories(icons / "sub");
  testkit::write_text(icons / "org.mozilla.firefox.png", "png");
  testkit::write_text(dir.path() / "com.tamrix.app/activity.db", "db");
  std::filesystem::create_directories(dir.path() / "com.tamrix.app/icons-other");
  testkit::write_text(dir.path() / "com.tamrix.app/icons-other/x.png", "png");
  std::filesystem::create_symlink(dir.path() / "com.tamrix.app/activity.db", icons / "link.png");
  std::filesystem::create_symlink(icons / "org.mozilla.firefox.png", dir.path() / "outside-link.png");

  const std::string base = icons.string();
  struct Case {
    std::string path;
    bool served;
  } cases[] = {
      {base + "/org.mozilla.firefox.png", true},
      {base + "/sub/../org.mozilla.firefox.png", true},
      {(dir.path() / "outside-link.png").string(), true},  // resolves into the cache
      {base + "/../activity.db", false},
      {base + "/link.png", false},  // a link out of the cache
      {(dir.path() / "com.tamrix.app/icons-other/x.png").string(), false},
      {base + "/sub", false},
      {base, false},
      {base + "/missing.png", false},
      {"icons/org.mozilla.firefox.png", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(resolve_asset_path(c.path, icons).has_value(), c.served) << c.path;
}

#include <gtest/gtest.h>

#include "support/log.h"
#include "support/test_state.h"

using namespace tamrix;

namespace {

TEST(AppStateStart, AFirstStartCreatesItsFoldersAndWritesNoSettings) {
  testkit::TempDir dir;
  const auto data = dir / "nested" / "com.tamrix.app";
  log::Capture capture("warn");
  auto state = AppState::create(data);
  EXPECT_TRUE(std::filesystem::is_regular_file(data / "activity.db"));
  EXPECT_TRUE(std::filesystem::is_directory(data / "icons"));
  EXPECT_FALSE(std::filesystem::exists(data / "settings.json"));
  EXPECT_EQ(state->settings.snapshot(), types::AppSettings{});
  EXPECT_EQ(state->pool->idle_connections(), 1);
  EXPECT_TRUE(capture.lines().empty());
}

TEST(AppStateStart, AFileInPlaceOfTheIconsFolderIsOnlyAWarning) {
  testkit::TempDir dir;
  testkit::write_text(dir / "icons", "not a folder");
  log::Capture capture("warn");
  auto state = AppState::create(dir.path());
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->icons_dir, dir / "icons");
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0].rfind("WARN tamrix_lib::platform::icon_cache: Failed to create icon cache directory: ", 0),
            0u)
      << capture.lines()[0];
}

}  // namespace

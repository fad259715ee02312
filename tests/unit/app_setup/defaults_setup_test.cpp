#include "app_setup/defaults_setup.h"

#include <gtest/gtest.h>

#include "support/log.h"
#include "unit/types/defaults/defaults_env.h"

using namespace tamrix;
namespace fs = std::filesystem;

namespace {

// A resource folder with the shipped tables in resources/defaults.
struct Resources {
  testkit::TempDir dir;
  fs::path tables() const { return dir.path() / "resources" / "defaults"; }
  Resources(const char* apps, const char* domains) {
    fs::create_directories(tables());
    if (apps) testkit::write_text(tables() / "apps.json", apps);
    if (domains) testkit::write_text(tables() / "domains.json", domains);
  }
};

}  // namespace

TEST(DefaultsSetup, FirstStartCreatesTheFolderAndCopiesTheShippedTables) {
  testkit::DefaultsEnv env;
  log::Capture capture("debug");
  EXPECT_EQ(app_setup::initialize_defaults(fs::path(TAMRIX_SOURCE_DIR)), std::nullopt);
  const fs::path shipped = fs::path(TAMRIX_SOURCE_DIR) / "resources" / "defaults";
  EXPECT_EQ(testkit::read_text(env.defaults() / "apps.json"), testkit::read_text(shipped / "apps.json"));
  EXPECT_EQ(testkit::read_text(env.defaults() / "domains.json"), testkit::read_text(shipped / "domains.json"));
  EXPECT_TRUE(capture.lines().empty());
}

TEST(DefaultsSetup, AnEditedTableIsNeverOverwritten) {
  testkit::DefaultsEnv env;
  env.write("apps.json", "[\"edited\"]");
  Resources shipped("[1]", "[2]");
  EXPECT_EQ(app_setup::initialize_defaults(shipped.dir.path()), std::nullopt);
  EXPECT_EQ(testkit::read_text(env.defaults() / "apps.json"), "[\"edited\"]");
  EXPECT_EQ(testkit::read_text(env.defaults() / "domains.json"), "[2]");
}

TEST(DefaultsSetup, MissingSourcesCopyNothingAndSayNothing) {
  log::Capture capture("debug");
  {
    testkit::DefaultsEnv env;
    EXPECT_EQ(app_setup::initialize_defaults(std::nullopt), std::nullopt);
    EXPECT_TRUE(fs::is_directory(env.defaults()));
    EXPECT_TRUE(fs::is_empty(env.defaults()));
  }
  {
    testkit::DefaultsEnv env;
    Resources shipped(nullptr, "[2]");
    EXPECT_EQ(app_setup::initialize_defaults(shipped.dir.path()), std::nullopt);
    EXPECT_FALSE(fs::exists(env.defaults() / "apps.json"));
    EXPECT_EQ(testkit::read_text(env.defaults() / "domains.json"), "[2]");
  }
  EXPECT_TRUE(capture.lines().empty());
}

TEST(DefaultsSetup, AFailedCopyEndsTheStepWithOneWarning) {
  testkit::DefaultsEnv env;
  Resources shipped(nullptr, "[2]");
  fs::create_directory(shipped.tables() / "apps.json");  // present, but cannot be copied as a file
  log::Capture capture("debug");
  const auto error = app_setup::initialize_defaults(shipped.dir.path());
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->starts_with("Failed to copy apps.json: ")) << *error;
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0], "WARN tamrix_lib: Failed to initialize defaults: " + *error);
  EXPECT_FALSE(fs::exists(env.defaults() / "domains.json"));  // the table after the failed one is not tried
  // The next start tries again: the destination is still missing.
  fs::remove(shipped.tables() / "apps.json");
  testkit::write_text(shipped.tables() / "apps.json", "[1]");
  EXPECT_EQ(app_setup::initialize_defaults(shipped.dir.path()), std::nullopt);
  EXPECT_EQ(testkit::read_text(env.defaults() / "apps.json"), "[1]");
}

TEST(DefaultsSetup, AFolderThatCannotBeMadeIsAWarningToo) {
  testkit::TempDir data;
  testkit::write_text(data / "file", "");
  testkit::ScopedEnv xdg("XDG_DATA_HOME", (data / "file").c_str());
  log::Capture capture("warn");
  EXPECT_EQ(app_setup::initialize_defaults(std::nullopt), "Failed to create defaults dir: Not a directory");
  EXPECT_TRUE(capture.contains("Failed to initialize defaults: Failed to create defaults dir: Not a directory"));
}

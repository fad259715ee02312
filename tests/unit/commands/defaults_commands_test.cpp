#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>

#include "app_setup/defaults_setup.h"
#include "support/test_state.h"
#include "unit/types/defaults/defaults_env.h"

using namespace tamrix;

namespace {

// The five commands need no application state; calling the handlers through
// the table keeps these tests free of database and pool threads.
lib::Reply call(const std::string& name, Json args = Json::object()) {
  const lib::Command* command = lib::command_table().find(name);
  if (!command) return lib::Reply::fail("no command " + name);
  lib::CommandContext ctx;
  return lib::invoke_handler(*command, lib::Args(name, std::move(args)), ctx);
}

size_t files_in(const std::filesystem::path& dir) {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

}  // namespace

TEST(DefaultsCommands, ReadsAnswerEveryRowOfTheTablesInTheirKeyOrder) {
  testkit::DefaultsEnv env;
  const auto apps = call("get_all_app_defaults");
  ASSERT_TRUE(apps.is_ok());
  EXPECT_EQ(apps.value().size(), 411u);
  bool found = false;
  for (const auto& row : apps.value())
    if (row["bundleId"] == "com.microsoft.VSCode") {
      found = true;
      EXPECT_EQ(support::to_json_text(row),
                R"({"bundleId":"com.microsoft.VSCode","name":"Visual Studio Code","category":"Development","productivity":"productive"})");
    }
  EXPECT_TRUE(found);
  const auto domains = call("get_all_domain_defaults");
  ASSERT_TRUE(domains.is_ok());
  EXPECT_EQ(domains.value().size(), 385u);
  EXPECT_EQ(support::to_json_text(domains.value()[0]).substr(0, 11), R"({"domain":")");
}

TEST(DefaultsCommands, SaveWritesPrettyRowsWholeAndTakesEffectAtTheNextBuild) {
  testkit::DefaultsEnv env;
  EXPECT_EQ(call("get_all_app_defaults").value().size(), 411u);  // built before the save
  const auto saved = call("save_app_defaults", {{"apps", Json::array({Json{{"bundleId", "com.example.A"},
                                                                            {"name", "A"},
                                                                            {"category", "Made Up"},
                                                                            {"productivity", "whatever"},
                                                                            {"extra", 1}}})}});
  ASSERT_TRUE(saved.is_ok()) << saved.error();
  EXPECT_TRUE(saved.value().is_null());
  EXPECT_EQ(testkit::read_text(env.defaults() / "apps.json"),
            "[\n  {\n    \"bundleId\": \"com.example.A\",\n    \"name\": \"A\",\n    \"category\": \"Made Up\",\n"
            "    \"productivity\": \"whatever\"\n  }\n]");
  EXPECT_EQ(files_in(env.defaults()), 1u);  // no temporary file left behind
  EXPECT_EQ(call("get_all_app_defaults").value().size(), 411u);  // this run keeps its table
  types::defaults::reset_default_tables_for_tests();  // as at the next start
  EXPECT_EQ(support::to_json_text(call("get_all_app_defaults").value()),
            R"([{"bundleId":"com.example.A","name":"A","category":"Made Up","productivity":"whatever"}])");

  ASSERT_TRUE(call("save_domain_defaults", {{"domains", Json::array()}}).is_ok());
  EXPECT_EQ(testkit::read_text(env.defaults() / "domains.json"), "[]");
  EXPECT_TRUE(call("get_all_domain_defaults").value().empty());  // not built before: reads the saved file
}

TEST(DefaultsCommands, SaveRefusesBadRowsAndReportsFolderAndFileFailures) {
  testkit::DefaultsEnv env;
  env.write("apps.json", "[]");
  const Json short_row = Json::array({Json{{"bundleId", "a"}, {"name", "A"}, {"category", "C"}}});
  EXPECT_EQ(call("save_app_defaults", {{"apps", short_row}}).error(),
            "invalid args `apps` for command `save_app_defaults`: row 0: missing field `productivity`");
  EXPECT_EQ(call("save_domain_defaults", {{"domains", "github.com"}}).error(),
            "invalid args `domains` for command `save_domain_defaults`: invalid type: string \"github.com\", "
            "expected a sequence");
  EXPECT_EQ(call("save_app_defaults").error(), "command save_app_defaults missing required key apps");
  EXPECT_EQ(testkit::read_text(env.defaults() / "apps.json"), "[]");

  // A folder where the file belongs: the rename fails and nothing else changes.
  std::filesystem::create_directory(env.defaults() / "domains.json");
  const auto on_folder = call("save_domain_defaults", {{"domains", Json::array()}});
  EXPECT_EQ(on_folder.error(), "Failed to write file: Is a directory");
  EXPECT_EQ(files_in(env.defaults()), 2u);

  // A data folder that is a file: the defaults folder cannot be made.
  testkit::TempDir other;
  testkit::write_text(other / "file", "");
  testkit::ScopedEnv xdg("XDG_DATA_HOME", (other / "file").c_str());
  EXPECT_EQ(call("save_app_defaults", {{"apps", Json::array()}}).error(), "Failed to create directory: Not a directory");
}

TEST(DefaultsCommands, PathFollowsTheDataFolderAndAnEmptyHomeMeansTheAccountRecord) {
  testkit::DefaultsEnv env;
  EXPECT_EQ(call("get_defaults_path").value(), env.defaults().string());
  testkit::ScopedEnv xdg("XDG_DATA_HOME", nullptr);
  testkit::ScopedEnv home("HOME", "");
  const passwd* pw = getpwuid(getuid());
  ASSERT_TRUE(pw && pw->pw_dir);
  EXPECT_EQ(call("get_defaults_path").value(),
            (std::filesystem::path(pw->pw_dir) / ".local/share/com.tamrix.app/defaults").string());
}

// Without HOME and without an account record there is no folder at all. Run
// in a child process under a user id that has no record.
TEST(DefaultsCommandsDeathTest, NoHomeFolderIsReportedByEveryUser) {
  if (getuid() != 0) GTEST_SKIP() << "needs to switch to a user id without an account record";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        unsetenv("HOME");
        unsetenv("XDG_DATA_HOME");
        if (setuid(54321) != 0 || getpwuid(54321)) std::_Exit(2);
        const auto path = call("get_defaults_path");
        const auto save = call("save_app_defaults", {{"apps", Json::array()}});
        const auto setup = app_setup::initialize_defaults(std::filesystem::path(TAMRIX_SOURCE_DIR));
        std::fprintf(stderr, "path=%s save=%s setup=%s\n", support::to_json_text(path.value()).c_str(),
                     save.error().c_str(), setup.value_or("-").c_str());
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0),
      "path=null save=Could not get user data directory setup=Could not get user data directory");
}

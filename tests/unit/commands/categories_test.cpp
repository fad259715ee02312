#include <fmt/format.h>
#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "support/clock.h"
#include "support/log.h"
#include "support/test_state.h"
#include "types/defaults/resolution.h"
#include "unit/types/defaults/defaults_env.h"

using namespace tamrix;

namespace {

struct CategoryCommands : ::testing::Test {
  testkit::DefaultsEnv env;
  testkit::TestApp app;
  std::shared_ptr<support::ManualClock> clock = std::make_shared<support::ManualClock>(1'700'000'000'000, 1'000);

  CategoryCommands() { support::set_clock(clock); }
  ~CategoryCommands() override { support::set_clock(nullptr); }

  Json ok(const std::string& name, Json args = Json::object()) {
    auto reply = app.call(name, std::move(args));
    EXPECT_TRUE(reply.is_ok()) << name << ": " << reply.error();
    return reply.value();
  }

  // Every row as "bundle|sub|app_name|category|class|updated_at", NULL as "-".
  std::vector<std::string> rows() {
    auto conn = app.state->get_connection();
    auto stmt = conn->prepare(
        "SELECT bundle_id, IFNULL(sub_app, '-'), app_name, category, IFNULL(productivity_type, '-'), updated_at "
        "FROM app_categories ORDER BY id");
    std::vector<std::string> out;
    while (stmt.executeStep())
      out.push_back(stmt.getColumn(0).getString() + "|" + stmt.getColumn(1).getString() + "|" +
                    stmt.getColumn(2).getString() + "|" + stmt.getColumn(3).getString() + "|" +
                    stmt.getColumn(4).getString() + "|" + stmt.getColumn(5).getString());
    return out;
  }

  std::string resolve(const std::string& bundle, std::optional<std::string> sub_app = std::nullopt) {
    return types::defaults::resolve_category(app.state->categories, *app.state->pool, bundle, sub_app);
  }
};

}  // namespace

TEST_F(CategoryCommands, GetAnswersAStoredRowElseItsOwnCaseSensitiveGuess) {
  struct Case {
    const char* bundle;
    const char* expected;
  };
  const Case fallbacks[] = {
      {"com.google.Chrome", "Browsers"},
      {"com.microsoft.VSCode", "Development"},
      {"com.apple.Mail", "Other"},  // no lower-casing here: "Mail" is not "mail"
      {"x.teams.music", "Communication"},  // the earlier rule wins
      {"explorer.exe", "Utilities"},
      {"com.spotify.client", "Entertainment"},
      {"com.googlecode.iterm2", "Development"},
      {"md.obsidian", "Productivity"},
      {"com.figma.Desktop", "Design"},
      {"com.adobe.Photoshop", "Other"},  // neither the defaults nor the keyword guess are used
      {"", "Other"},
  };
  for (const auto& c : fallbacks)
    EXPECT_EQ(ok("category_get", {{"bundleId", c.bundle}}), c.expected) << c.bundle;

  ok("category_set", {{"bundleId", "com.example.Site"}, {"appName", "S"}, {"category", "Hobby"}, {"subApp", "a.org"}});
  EXPECT_EQ(ok("category_get", {{"bundleId", "com.example.Site"}}), "Hobby");  // a sub-application row answers too
  EXPECT_EQ(app.call("category_get").error(), "command category_get missing required key bundleId");
}

TEST_F(CategoryCommands, SetKeepsOneApplicationRowWithItsFirstName) {
  log::Capture capture("debug");
  EXPECT_EQ(ok("category_set", {{"bundleId", "com.example.App"}, {"appName", "First"}, {"category", "Design"},
                                {"productivityType", "productive"}}),
            true);
  clock->advance(5);
  EXPECT_EQ(ok("category_set", {{"bundleId", "com.example.App"}, {"appName", "Second"}, {"category", "Gaming"}}),
            true);
  EXPECT_EQ(rows(), (std::vector<std::string>{"com.example.App|-|First|Gaming|-|1700000000005"}));
  EXPECT_TRUE(capture.lines().empty());
}

TEST_F(CategoryCommands, SetForASubApplicationUpsertsAndClearsAnOmittedClass) {
  ok("category_set", {{"bundleId", "b"}, {"appName", "First"}, {"category", "Design"}, {"productivityType", "neutral"},
                      {"subApp", "x.com"}});
  clock->advance(1);
  ok("category_set", {{"bundleId", "b"}, {"appName", "Second"}, {"category", "News"}, {"subApp", "x.com"}});
  ok("category_set", {{"bundleId", "b"}, {"appName", "E"}, {"category", "Empty"}, {"subApp", ""}});
  EXPECT_EQ(rows(), (std::vector<std::string>{"b|x.com|First|News|-|1700000000001", "b||E|Empty|-|1700000000001"}));
}

TEST_F(CategoryCommands, AFailedWriteAnswersFalseLogsAndStoresNothing) {
  log::Capture capture("debug");
  EXPECT_EQ(ok("category_set", {{"bundleId", "b"}, {"appName", "B"}, {"category", "Design"},
                                {"productivityType", "Productive"}}),
            false);
  EXPECT_EQ(ok("category_set", {{"bundleId", "b"}, {"appName", "B"}, {"category", "Design"},
                                {"productivityType", "focus"}, {"subApp", "x.com"}}),
            false);
  EXPECT_TRUE(rows().empty());
  ASSERT_EQ(capture.lines().size(), 2u);
  EXPECT_TRUE(capture.lines()[0].starts_with(
      "ERROR tamrix_lib::commands::categories: Failed to set category: CHECK constraint failed"))
      << capture.lines()[0];
  // Wrong argument types are refused before the handler runs.
  EXPECT_EQ(app.call("category_set", {{"bundleId", "b"}, {"appName", "B"}, {"category", 3}}).error(),
            "invalid args `category` for command `category_set`: invalid type: integer `3`, expected a string");
}

// A 10 MB bundle identifier was stored as it came.
TEST_F(CategoryCommands, SetRefusesAnOversizedTextAndStoresNothing) {
  const std::string huge(10 * 1024 * 1024, 'a');
  for (const char* key : {"bundleId", "appName", "category", "subApp"}) {
    SCOPED_TRACE(key);
    Json args = {{"bundleId", "com.example.app"}, {"appName", "Example"}, {"category", "Development"}};
    args[key] = huge;
    auto reply = app.call("category_set", args);
    ASSERT_FALSE(reply.is_ok());
    EXPECT_EQ(reply.error(), fmt::format("invalid args `{}` for command `category_set`: a text of 10485760 bytes, "
                                         "at most 4096: {}…",
                                         key, std::string(40, 'a')));
  }
  EXPECT_TRUE(rows().empty());
}

TEST_F(CategoryCommands, WritesDropOnlyTheCacheEntryOfTheirOwnKey) {
  EXPECT_EQ(resolve("com.google.Chrome"), "Browsers");
  EXPECT_EQ(resolve("com.google.Chrome", "unknown.example"), "Browsers");
  EXPECT_EQ(resolve("com.google.Chrome", ""), "Browsers");  // cached under the bundle alone
  ok("category_set", {{"bundleId", "com.google.Chrome"}, {"appName", "C"}, {"category", "Research"}});
  EXPECT_EQ(resolve("com.google.Chrome"), "Research");
  EXPECT_EQ(resolve("com.google.Chrome", "unknown.example"), "Browsers");  // until it expires
  clock->advance(60'000);
  EXPECT_EQ(resolve("com.google.Chrome", "unknown.example"), "Research");

  ok("category_set", {{"bundleId", "com.google.Chrome"}, {"appName", "C"}, {"category", "Blank"}, {"subApp", ""}});
  EXPECT_EQ(resolve("com.google.Chrome", ""), "Blank");  // the empty sub-application dropped the bundle's key

  EXPECT_EQ(ok("category_remove", {{"bundleId", "com.google.Chrome"}}), true);
  EXPECT_EQ(resolve("com.google.Chrome"), "Browsers");
  EXPECT_EQ(ok("category_remove", {{"bundleId", "com.google.Chrome"}, {"subApp", ""}}), true);
  EXPECT_TRUE(rows().empty());
}

TEST_F(CategoryCommands, RemoveAnswersWhetherARowWentAndLogsNothing) {
  log::Capture capture("debug");
  ok("category_set", {{"bundleId", "b"}, {"appName", "B"}, {"category", "Design"}});
  ok("category_set", {{"bundleId", "b"}, {"appName", "B"}, {"category", "News"}, {"subApp", "x.com"}});
  EXPECT_EQ(ok("category_remove", {{"bundleId", "b"}, {"subApp", "y.com"}}), false);
  EXPECT_EQ(ok("category_remove", {{"bundleId", "b"}, {"subApp", "x.com"}}), true);
  EXPECT_EQ(ok("category_remove", {{"bundleId", "b"}, {"subApp", "x.com"}}), false);
  EXPECT_EQ(ok("category_remove", {{"bundleId", "b"}, {"subApp", nullptr}}), true);  // null reads as absent
  EXPECT_TRUE(rows().empty());
  EXPECT_TRUE(capture.lines().empty());
}

TEST_F(CategoryCommands, GetAllListsNewestFirstAndLeavesOutAbsentMembers) {
  EXPECT_EQ(support::to_json_text(ok("category_get_all")), "[]");
  ok("category_set", {{"bundleId", "a"}, {"appName", "A"}, {"category", "Design"}, {"productivityType", "neutral"}});
  clock->advance(10);
  ok("category_set", {{"bundleId", "b"}, {"appName", "B"}, {"category", "News"}, {"subApp", "x.com"}});
  {
    auto conn = app.state->get_connection();  // a row that does not convert is left out
    conn->execute("INSERT INTO app_categories (bundle_id, app_name, category, updated_at) VALUES ('c', 'C', 'D', 'x')");
  }
  EXPECT_EQ(support::to_json_text(ok("category_get_all")),
            R"([{"id":2,"bundleId":"b","appName":"B","category":"News","subApp":"x.com","updatedAt":1700000000010},)"
            R"({"id":1,"bundleId":"a","appName":"A","category":"Design","productivityType":"neutral",)"
            R"("updatedAt":1700000000000}])");
}

TEST_F(CategoryCommands, AvailableIsTheFixedListOfTen) {
  const std::string expected =
      R"(["Development","Productivity","Communication","Entertainment","Social","Utilities","Design","Reference","Finance","Other"])";
  EXPECT_EQ(support::to_json_text(ok("category_get_available")), expected);
  EXPECT_EQ(support::to_json_text(ok("category_get_available", {{"ignored", 1}})), expected);
}

// A NULL sub_app is not unique in the table, so a look-up then insert that
// is not one transaction lets two quick calls create two application rows.
TEST_F(CategoryCommands, ConcurrentApplicationLevelSetsLeaveOneRow) {
  const lib::Command* set = lib::command_table().find("category_set");
  ASSERT_TRUE(set);
  for (int round = 0; round < 40; ++round) {
    const std::string bundle = "com.example.race" + std::to_string(round);
    std::latch start(2);
    auto call = [&](const char* category) {
      start.arrive_and_wait();  // both calls at once
      lib::CommandContext ctx;
      ctx.state = app.state.get();
      lib::Args args("category_set", {{"bundleId", bundle}, {"appName", "R"}, {"category", category}});
      EXPECT_EQ(lib::invoke_handler(*set, args, ctx).value(), true);
    };
    std::thread a(call, "Design");
    std::thread b(call, "Gaming");
    a.join();
    b.join();
  }
  auto conn = app.state->get_connection();
  auto stmt = conn->prepare("SELECT COUNT(*), COUNT(DISTINCT bundle_id) FROM app_categories WHERE sub_app IS NULL");
  ASSERT_TRUE(stmt.executeStep());
  EXPECT_EQ(stmt.getColumn(0).getInt(), 40);
  EXPECT_EQ(stmt.getColumn(1).getInt(), 40);
}

TEST(CategoryCommandTable, FamiliesAreRegisteredWithTheirRunModes) {
  for (const char* name : {"category_get", "category_get_all", "category_set", "category_remove",
                           "category_get_available"}) {
    const auto* c = lib::command_table().find(name);
    ASSERT_TRUE(c) << name;
    EXPECT_EQ(c->mode, lib::RunMode::Task) << name;
  }
  for (const char* name : {"get_all_app_defaults", "get_all_domain_defaults", "save_app_defaults",
                           "save_domain_defaults", "get_defaults_path"}) {
    const auto* c = lib::command_table().find(name);
    ASSERT_TRUE(c) << name;
    EXPECT_EQ(c->mode, lib::RunMode::Sync) << name;
  }
}

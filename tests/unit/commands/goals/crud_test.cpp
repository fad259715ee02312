// Creating, changing and deleting goals through the commands.
#include <gtest/gtest.h>

#include "goal_fixture.h"
#include "support/log.h"

using namespace tamrix;
using testkit::goals::GoalFixture;

namespace {

Json base_input() {
  return {{"name", "Social"},
          {"type", "limit"},
          {"targetType", "category"},
          {"targetValue", "Social"},
          {"targetDisplayName", "Social"},
          {"limitMs", 3'600'000},
          {"period", "daily"}};
}

std::string column(GoalFixture& f, const std::string& sql) {
  auto conn = f.pool().get_connection();
  SQLite::Statement s(conn->db(), sql);
  if (!s.executeStep()) return "<none>";
  return s.getColumn(0).isNull() ? "NULL" : s.getColumn(0).getString();
}

int count(GoalFixture& f, const std::string& table) { return std::stoi(column(f, "SELECT COUNT(*) FROM " + table)); }

TEST(GoalCreate, StoresDefaultsCompactlyAndAnswersTheStoredGoal) {
  GoalFixture f;
  auto r = f.call("goals_create", {{"input", base_input()}});
  ASSERT_TRUE(r.is_ok()) << r.error();
  const Json& g = r.value();
  EXPECT_EQ(g["notifyAt"], Json::parse("[80,100]"));
  EXPECT_EQ(g["activeDays"], Json::parse("[1,2,3,4,5,6,7]"));
  EXPECT_EQ(g["enabled"], true);
  EXPECT_EQ(g["allowExtensions"], true);
  EXPECT_EQ(g["createdAt"], g["updatedAt"]);
  EXPECT_FALSE(g.contains("subTarget") || g.contains("timeWindowStart"));
  EXPECT_EQ(column(f, "SELECT notify_at || ' ' || active_days FROM goals"), "[80,100] [1,2,3,4,5,6,7]");

  // null means absent; an empty list stays empty.
  auto in = base_input();
  in["notifyAt"] = nullptr;
  in["activeDays"] = Json::array();
  in["timeWindowStart"] = 0;
  r = f.call("goals_create", {{"input", in}});
  ASSERT_TRUE(r.is_ok());
  EXPECT_EQ(r.value()["notifyAt"], Json::parse("[80,100]"));
  EXPECT_EQ(r.value()["activeDays"], Json::array());
  EXPECT_EQ(r.value()["timeWindowStart"], 0);
  EXPECT_FALSE(r.value().contains("timeWindowEnd"));
}

TEST(GoalCreate, BadInputIsRefusedBeforeAnythingIsStored) {
  GoalFixture f;
  const std::string prefix = "invalid args `input` for command `goals_create`: ";
  struct Case {
    const char* key;
    Json value;  // nullptr with remove = true: the key is left out
    bool remove;
    std::string error;
  } cases[] = {
      {"limitMs", nullptr, true, "missing field `limitMs`"},
      {"limitMs", 1.5, false, "invalid type: floating point `1.5`, expected i64"},
      {"limitMs", 60000.0, false, "invalid type: floating point `60000.0`, expected i64"},
      {"limitMs", -1, false, "invalid value: integer `-1`, expected a limitMs of 0 or more"},
      {"name", nullptr, false, "invalid type: null, expected a string"},
      {"timeWindowStart", -1, false,
       "invalid value: integer `-1`, expected timeWindowStart between 0 and 86400 seconds"},
      {"timeWindowEnd", 86401, false,
       "invalid value: integer `86401`, expected timeWindowEnd between 0 and 86400 seconds"},
      {"timeWindowEnd", 3600.5, false, "invalid type: floating point `3600.5`, expected i64"},
      {"notifyAt", Json::parse("[80, 99.5]"), false, "invalid type: floating point `99.5`, expected i32"},
      {"allowExtensions", "yes", false, "invalid type: string \"yes\", expected a boolean"},
  };
  for (const auto& c : cases) {
    auto in = base_input();
    if (c.remove)
      in.erase(c.key);
    else
      in[c.key] = c.value;
    const auto r = f.call("goals_create", {{"input", in}});
    EXPECT_FALSE(r.is_ok()) << c.key;
    EXPECT_EQ(r.error(), prefix + c.error);
  }
  EXPECT_EQ(f.call("goals_create", {{"input", "x"}}).error(),
            prefix + "invalid type: string \"x\", expected struct GoalCreateInput");
  EXPECT_EQ(count(f, "goals"), 0);

  // The edges of what is allowed are kept: zero limit, 0 and 86400 seconds,
  // a window backwards, weekdays and thresholds outside their usual range.
  auto in = base_input();
  in["limitMs"] = 0;
  in["timeWindowStart"] = 86400;
  in["timeWindowEnd"] = 0;
  in["activeDays"] = {9, 0};
  in["notifyAt"] = {150};
  EXPECT_TRUE(f.call("goals_create", {{"input", in}}).value().is_object());
}

TEST(GoalCreate, ADatabaseRefusalIsLoggedAndAnswersNull) {
  GoalFixture f;
  log::Capture logs("error");
  auto in = base_input();
  in["period"] = "monthly";
  const auto r = f.call("goals_create", {{"input", in}});
  ASSERT_TRUE(r.is_ok());
  EXPECT_TRUE(r.value().is_null());
  EXPECT_TRUE(logs.contains("ERROR tamrix_lib::commands::goals::crud: Failed to create goal: CHECK constraint failed"));
  EXPECT_EQ(count(f, "goals"), 0);
}

TEST(GoalUpdate, ChangesOnlyWhatIsGivenAndTellsWindowNullFromAbsent) {
  GoalFixture f;
  const int64_t id = f.goal("limit", "app", "com.apple.Terminal", 3'600'000, "daily",
                            {{"timeWindowStart", 32400}, {"timeWindowEnd", 61200}, {"subTarget", "proj"}});
  f.exec("UPDATE goals SET active_days = NULL");
  f.clock->advance(5000);

  auto r = f.call("goals_update", {{"id", id}, {"updates", {{"enabled", false}, {"targetValue", "other"}}}});
  ASSERT_TRUE(r.is_ok()) << r.error();
  Json g = r.value();
  EXPECT_EQ(g["enabled"], false);
  EXPECT_EQ(g["targetValue"], "com.apple.Terminal");  // the target cannot change
  EXPECT_EQ(g["subTarget"], "proj");                  // absent keeps it
  EXPECT_EQ(g["timeWindowStart"], 32400);             // and the window
  EXPECT_EQ(g["activeDays"], Json::parse("[1,2,3,4,5,6,7]"));
  EXPECT_EQ(column(f, "SELECT active_days FROM goals"), "[1,2,3,4,5,6,7]");  // NULL written out
  EXPECT_EQ(g["updatedAt"], f.clock->now_ms());

  g = f.call("goals_update", {{"id", id}, {"updates", {{"timeWindowStart", nullptr}, {"timeWindowEnd", nullptr}}}})
          .value();
  EXPECT_FALSE(g.contains("timeWindowStart") || g.contains("timeWindowEnd"));
  EXPECT_EQ(g["enabled"], false);

  EXPECT_TRUE(f.call("goals_update", {{"id", id + 100}, {"updates", Json::object()}}).value().is_null());
  EXPECT_EQ(f.call("goals_update", {{"id", id}, {"updates", {{"limitMs", -5}}}}).error(),
            "invalid args `updates` for command `goals_update`: invalid value: integer `-5`, expected a limitMs of 0 "
            "or more");
}

// A cleared domain in the goal form used to be dropped: null read as "not given" and the old domain stayed.
TEST(GoalUpdate, NullClearsTheSubTargetAndItsDisplayName) {
  GoalFixture f;
  const int64_t id = f.goal("limit", "app", "org.mozilla.firefox", 3'600'000, "daily",
                            {{"subTarget", "youtube.com"}, {"subTargetDisplayName", "YouTube"}});
  const auto sub = [&] {
    return column(f, "SELECT IFNULL(sub_target, 'NULL') || '/' || IFNULL(sub_target_display_name, 'NULL') FROM goals");
  };
  const std::pair<Json, std::string> steps[] = {
      {{{"subTarget", nullptr}}, "NULL/NULL"},  // the name goes with the domain it named
      {{{"subTarget", "github.com"}, {"subTargetDisplayName", "GitHub"}}, "github.com/GitHub"},
      {{{"name", "renamed"}}, "github.com/GitHub"},
      {{{"subTargetDisplayName", nullptr}}, "github.com/NULL"},
      {{{"subTarget", nullptr}}, "NULL/NULL"},
  };
  for (const auto& [updates, stored] : steps) {
    const auto r = f.call("goals_update", {{"id", id}, {"updates", updates}});
    ASSERT_TRUE(r.is_ok()) << r.error();
    EXPECT_EQ(sub(), stored) << updates.dump();
  }
  EXPECT_FALSE(f.call("goals_get", {{"id", id}}).value().contains("subTarget"));
  EXPECT_EQ(f.call("goals_update", {{"id", id}, {"updates", {{"subTarget", 5}}}}).error(),
            "invalid args `updates` for command `goals_update`: invalid type: integer `5`, expected a string");
}

TEST(GoalUpdate, BadUpdatesAreRefusedAndWriteNothing) {
  GoalFixture f;
  const int64_t id = f.goal("limit", "app", "com.apple.Terminal", 3'600'000, "daily",
                            {{"timeWindowStart", 32400}, {"timeWindowEnd", 61200}});
  const std::string before = column(f, "SELECT updated_at || ' ' || limit_ms || ' ' || time_window_end FROM goals");
  f.clock->advance(5000);
  const std::string prefix = "invalid args `updates` for command `goals_update`: ";
  const std::pair<Json, std::string> cases[] = {
      {{{"limitMs", 1.5}}, "invalid type: floating point `1.5`, expected i64"},
      {{{"timeWindowEnd", 86401}},
       "invalid value: integer `86401`, expected timeWindowEnd between 0 and 86400 seconds"},
      {{{"timeWindowStart", -60}},
       "invalid value: integer `-60`, expected timeWindowStart between 0 and 86400 seconds"},
      {{{"timeWindowStart", 600.5}}, "invalid type: floating point `600.5`, expected i64"},
      {{{"activeDays", {1, 2.5}}}, "invalid type: floating point `2.5`, expected i32"},
  };
  for (const auto& [updates, error] : cases) {
    Json all = updates;
    all["name"] = "renamed";  // a valid field beside the bad one must not be written either
    EXPECT_EQ(f.call("goals_update", {{"id", id}, {"updates", all}}).error(), prefix + error) << updates.dump();
  }
  EXPECT_EQ(f.call("goals_update", {{"id", 1.0}, {"updates", Json::object()}}).error(),
            "invalid args `id` for command `goals_update`: invalid type: floating point `1.0`, expected i64");
  EXPECT_EQ(column(f, "SELECT updated_at || ' ' || limit_ms || ' ' || time_window_end FROM goals"), before);
  EXPECT_EQ(column(f, "SELECT name FROM goals"), "com.apple.Terminal limit");
}

TEST(GoalUpdate, ADatabaseRefusalRejectsAndKeepsTheStoredGoal) {
  GoalFixture f;
  const int64_t id = f.goal("limit", "app", "com.apple.Terminal", 3'600'000);
  log::Capture logs("error");
  const auto r = f.call("goals_update", {{"id", id}, {"updates", {{"type", "maximum"}, {"name", "renamed"}}}});
  ASSERT_FALSE(r.is_ok());
  EXPECT_EQ(r.error().rfind("Failed to update goal: CHECK constraint failed", 0), 0u) << r.error();
  EXPECT_TRUE(logs.contains("ERROR tamrix_lib::commands::goals::crud: Failed to update goal: "));
  EXPECT_EQ(column(f, "SELECT name || '/' || type FROM goals"), "com.apple.Terminal limit/limit");
}

TEST(GoalDelete, RemovesEveryRowOfTheGoalOnceAndAnswersFalseAfterwards) {
  GoalFixture f;
  const int64_t id = f.goal("limit", "app", "com.apple.Terminal", 3'600'000);
  const int64_t other = f.goal("limit", "app", "com.apple.Safari", 3'600'000);
  const std::string ids = std::to_string(id);
  f.exec("INSERT INTO goal_notifications (goal_id, percentage, notified_at, period_start) VALUES (" + ids +
         ", 80, 0, '2025-03-05')");
  f.extension(id, "2025-03-05");
  f.exec("INSERT INTO goal_rest_days (goal_id, date, created_at) VALUES (" + ids + ", '2025-03-05', 0)");
  f.extension(other, "2025-03-05");

  EXPECT_EQ(f.call("goals_delete", {{"id", id}}).value(), true);
  EXPECT_EQ(count(f, "goals"), 1);
  EXPECT_EQ(count(f, "goal_notifications") + count(f, "goal_rest_days"), 0);
  EXPECT_EQ(count(f, "goal_extensions"), 1);  // the other goal's
  EXPECT_EQ(f.call("goals_delete", {{"id", id}}).value(), false);
}

TEST(GoalDelete, AFailureRollsBackTheNotificationsToo) {
  GoalFixture f;
  const int64_t id = f.goal("limit", "app", "com.apple.Terminal", 3'600'000);
  f.exec("INSERT INTO goal_notifications (goal_id, percentage, notified_at, period_start) VALUES (" +
         std::to_string(id) + ", 80, 0, '2025-03-05')");
  // A trigger stands in for any refusal of the goal's own delete.
  f.exec("CREATE TRIGGER refuse BEFORE DELETE ON goals BEGIN SELECT RAISE(ABORT, 'refused'); END");
  log::Capture logs("error");
  EXPECT_EQ(f.call("goals_delete", {{"id", id}}).value(), false);
  EXPECT_TRUE(logs.contains("Failed to delete goal: refused"));
  EXPECT_EQ(count(f, "goal_notifications"), 1);
  EXPECT_EQ(count(f, "goals"), 1);
}

TEST(GoalReads, ListNewestFirstAndAnswerNullForAMissingGoal) {
  GoalFixture f;
  EXPECT_EQ(f.call("goals_get_all").value(), Json::array());
  const int64_t a = f.goal("limit", "app", "a", 1);
  const int64_t b = f.goal("minimum", "app", "b", 1);
  f.call("goals_update", {{"id", a}, {"updates", {{"enabled", false}}}});
  const auto all = f.call("goals_get_all").value();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]["id"], b);
  EXPECT_EQ(all[1]["enabled"], false);
  EXPECT_EQ(f.call("goals_get", {{"id", a}}).value()["id"], a);
  EXPECT_TRUE(f.call("goals_get", {{"id", 999}}).value().is_null());
  EXPECT_EQ(f.call("goals_get", {{"id", "1"}}).error(),
            "invalid args `id` for command `goals_get`: invalid type: string \"1\", expected i64");
}

}  // namespace

namespace {

TEST(GoalCommandTable, EveryGoalAndRestDayCommandRunsOffTheMainThread) {
  for (const char* name :
       {"goals_get_all", "goals_get", "goals_create", "goals_update", "goals_delete", "goals_get_progress",
        "goals_get_progress_for_dates", "goals_get_all_progress", "goals_get_all_progress_for_dates",
        "goals_get_current_limit_block", "goals_extend_limit", "goals_get_extensions", "habits_get_rest_days",
        "habits_add_rest_day", "habits_remove_rest_day", "habits_update_active_days", "goals_check_limits",
        "goals_check_app_blocking", "goals_get_history", "goals_get_all_with_week_progress", "goals_get_sessions",
        "habits_get_all", "habits_get_calendar"}) {
    const auto* command = lib::command_table().find(name);
    ASSERT_NE(command, nullptr) << name;
    EXPECT_NE(command->mode, lib::RunMode::Sync) << name;  // a task, or a heavy one
  }
}

}  // namespace

namespace {

// On an empty data folder today's summary holds no application, so the goal
// form offered none to set a limit on.
TEST(GoalTargetApps, RunningThenInstalledEachOnceByNameNeverThisProgram) {
  testkit::goals::GoalFixture f;
  f.app->platform.set_running({{"Firefox", "org.mozilla.firefox", 10, {}, {}, 0},
                               {"Tamrix", "com.tamrix.app", 11, {}, {}, 0},
                               {"", "org.example.Nameless", 12, {}, {}, 0}});
  f.app->platform.set_installed({{"Code", "com.microsoft.VSCode"},
                                 {"Firefox (installed)", "org.mozilla.firefox"},
                                 {"archive manager", "org.gnome.FileRoller"}});
  const auto apps = f.call("goals_get_target_apps").value();
  EXPECT_EQ(apps, Json::parse(R"([
    {"bundleId": "org.gnome.FileRoller", "appName": "archive manager", "isBrowser": false, "isIde": false, "isRunning": false},
    {"bundleId": "com.microsoft.VSCode", "appName": "Code", "isBrowser": false, "isIde": true, "isRunning": false},
    {"bundleId": "org.mozilla.firefox", "appName": "Firefox", "isBrowser": true, "isIde": false, "isRunning": true}
  ])"));
}

}  // namespace

// Goal rows as stored by any version, mapped into the record and its JSON.
#include <gtest/gtest.h>

#include "commands/goals/queries/goal_loaders.h"
#include "goal_fixture.h"

using namespace tamrix;
using namespace tamrix::commands::goals;
using namespace tamrix::services::goals;

namespace {

TEST(GoalRecord, OddColumnsFallBackOrDropOnlyTheirRow) {
  testkit::goals::GoalFixture f;
  // name, notify_at, active_days, enabled, window start, window end, created_at
  f.exec(R"SQL(
    INSERT INTO goals (name, type, target_type, target_value, target_display_name, limit_ms, period,
                       enabled, notify_at, allow_extensions, active_days, time_window_start, time_window_end,
                       created_at, updated_at) VALUES
      ('spaced',   'limit', 'app', 'a', 'A', 1, 'daily', 1, '[80, 100]', 1, NULL,      NULL, NULL,  7, 7),
      ('no json',  'limit', 'app', 'a', 'A', 1, 'daily', 2, '80, 100',   0, '[]',      3600, NULL,  6, 6),
      ('fraction', 'limit', 'app', 'a', 'A', 1, 'daily', 0, '[80.5]',    1, '[7,1,9]', NULL, 7200,  5, 5),
      ('bad days', 'limit', 'app', 'a', 'A', 1, 'daily', 1, '[]',        1, 'x',       NULL, NULL,  4, 4);
  )SQL");
  // A NULL name cannot be inserted under NOT NULL; a text limit can.
  f.exec(
      "INSERT INTO goals (name, type, target_type, target_value, target_display_name, limit_ms, period, "
      "created_at, updated_at) VALUES ('text limit', 'limit', 'app', 'a', 'A', 'lots', 'daily', 3, 3)");

  const auto goals = queries::load_all_goals(f.pool());
  ASSERT_EQ(goals.size(), 4u);  // the text limit row is dropped, the rest kept newest first
  EXPECT_EQ(goals[0].name, "spaced");
  EXPECT_EQ(goals[0].notify_at, (std::vector<int32_t>{80, 100}));
  EXPECT_EQ(goals[0].active_days, ALL_WEEKDAYS);            // NULL
  EXPECT_EQ(goals[1].notify_at, std::vector<int32_t>{});    // not JSON
  EXPECT_EQ(goals[1].active_days, std::vector<int32_t>{});  // empty stays empty
  EXPECT_TRUE(goals[1].enabled);                            // 2 is true
  EXPECT_FALSE(goals[1].allow_extensions);
  EXPECT_FALSE(goals[1].has_time_window());                          // one end only
  EXPECT_EQ(goals[2].notify_at, std::vector<int32_t>{});             // a fraction spoils the list
  EXPECT_EQ(goals[2].active_days, (std::vector<int32_t>{7, 1, 9}));  // kept as stored
  EXPECT_FALSE(goals[2].enabled);
  EXPECT_EQ(goals[3].active_days, ALL_WEEKDAYS);  // unparsable

  const auto one_end = goal_to_json(goals[1]);
  EXPECT_TRUE(one_end.contains("timeWindowStart"));
  EXPECT_FALSE(one_end.contains("timeWindowEnd"));
  std::vector<std::string> keys;
  const Json plain = goal_to_json(goals[0]);
  for (auto& [k, _] : plain.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "type", "targetType", "targetValue", "targetDisplayName",
                                            "limitMs", "period", "enabled", "notifyAt", "allowExtensions", "activeDays",
                                            "createdAt", "updatedAt"}));
}

}  // namespace

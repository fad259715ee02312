// Rest days and active weekdays of a goal.
#include <gtest/gtest.h>

#include "../goals/goal_fixture.h"
#include "support/log.h"

using namespace tamrix;
using testkit::goals::GoalFixture;

namespace {

TEST(RestDays, AddingTwiceReplacesAndListsByDateWithinTheRange) {
  GoalFixture f;
  const int64_t id = f.goal("minimum", "app", "com.apple.Terminal", 3'600'000);
  const auto first = f.call("habits_add_rest_day", {{"goalId", id}, {"date", "2025-03-05"}, {"reason", "ill"}});
  ASSERT_TRUE(first.is_ok()) << first.error();
  f.clock->advance(1000);
  const auto second = f.call("habits_add_rest_day", {{"goalId", id}, {"date", "2025-03-05"}});
  EXPECT_NE(second.value()["id"], first.value()["id"]);
  EXPECT_TRUE(second.value()["reason"].is_null());  // written as null, never left out
  EXPECT_EQ(second.value()["createdAt"], f.clock->now_ms());
  f.call("habits_add_rest_day", {{"goalId", id}, {"date", "2025-03-03"}});

  const auto list =
      f.call("habits_get_rest_days", {{"goalId", id}, {"startDate", "2025-03-03"}, {"endDate", "2025-03-05"}});
  ASSERT_EQ(list.value().size(), 2u);
  EXPECT_EQ(list.value()[0]["date"], "2025-03-03");
  EXPECT_EQ(list.value()[1], second.value());
  EXPECT_EQ(
      f.call("habits_get_rest_days", {{"goalId", id}, {"startDate", "2025-03-05"}, {"endDate", "2025-03-03"}}).value(),
      Json::array());

  EXPECT_TRUE(f.call("habits_remove_rest_day", {{"goalId", id}, {"date", "2025-03-05"}}).value().is_null());
  EXPECT_TRUE(f.call("habits_remove_rest_day", {{"goalId", id}, {"date", "2025-03-05"}}).value().is_null());
  EXPECT_EQ(f.call("habits_get_rest_days", {{"goalId", id}, {"startDate", "2025"}, {"endDate", "2026"}}).value().size(),
            1u);
}

TEST(RestDays, DatabaseFailuresAreReportedNotSwallowed) {
  GoalFixture f;
  log::Capture logs("error");
  const auto r = f.call("habits_add_rest_day", {{"goalId", 999}, {"date", "2025-03-05"}});
  EXPECT_EQ(r.error(), "Failed to add rest day: FOREIGN KEY constraint failed");
  EXPECT_TRUE(logs.contains("ERROR tamrix_lib::commands::habits::rest_days_commands: Failed to add rest day: "));

  const int64_t id = f.goal("minimum", "app", "com.apple.Terminal", 3'600'000);
  f.exec("CREATE TRIGGER refuse_delete BEFORE DELETE ON goal_rest_days BEGIN SELECT RAISE(ABORT, 'refused'); END");
  f.exec("CREATE TRIGGER refuse_update BEFORE UPDATE ON goals BEGIN SELECT RAISE(ABORT, 'refused'); END");
  f.call("habits_add_rest_day", {{"goalId", id}, {"date", "2025-03-05"}});
  EXPECT_EQ(f.call("habits_remove_rest_day", {{"goalId", id}, {"date", "2025-03-05"}}).error(),
            "Failed to remove rest day: refused");
  EXPECT_EQ(f.call("habits_update_active_days", {{"goalId", id}, {"activeDays", {1, 2}}}).error(),
            "Failed to update active_days: refused");
  EXPECT_TRUE(logs.contains("ERROR tamrix_lib::commands::habits::active_days: Failed to update active_days: refused"));
}

TEST(ActiveDays, StoredAsGivenAndAMissingGoalChangesNothing) {
  GoalFixture f;
  const int64_t id = f.goal("minimum", "app", "com.apple.Terminal", 3'600'000);
  f.clock->advance(5000);
  EXPECT_TRUE(f.call("habits_update_active_days", {{"goalId", id}, {"activeDays", {7, 1, 9, 1}}}).value().is_null());
  const auto g = f.call("goals_get", {{"id", id}}).value();
  EXPECT_EQ(g["activeDays"], Json::parse("[7,1,9,1]"));
  EXPECT_EQ(g["updatedAt"], f.clock->now_ms());
  EXPECT_TRUE(f.call("habits_update_active_days", {{"goalId", 999}, {"activeDays", Json::array()}}).value().is_null());
  EXPECT_EQ(f.call("habits_update_active_days", {{"goalId", id}, {"activeDays", {1.5}}}).error(),
            "invalid args `activeDays` for command `habits_update_active_days`: invalid type: floating point `1.5`, "
            "expected i32");
}

}  // namespace

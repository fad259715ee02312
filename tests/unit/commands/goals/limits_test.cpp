// Threshold notifications and the app blocking query.
#include <gtest/gtest.h>

#include "goal_fixture.h"

using namespace tamrix;
using namespace tamrix::testkit::goals;

namespace {

// "Now" is Wednesday 2025-03-12, 15:00.
struct LimitsFixture : GoalFixture {
  LimitsFixture() : GoalFixture(2025, 3, 12, 15, 0) {}
  // Adds `minutes` of plain application use ending now.
  void use(const std::string& bundle, int64_t minutes, const std::string& type = "app",
           std::optional<std::string> sub = std::nullopt) {
    const int64_t now = clock->now_ms();
    session(bundle, type, std::move(sub), now - minutes * kMinute, now);
  }
  std::vector<std::string> check() {
    std::vector<std::string> out;
    const auto reply = call("goals_check_limits");
    for (const auto& n : reply.value()) out.push_back(n["message"]);
    return out;
  }
  int64_t rows() {
    auto conn = pool().get_connection();
    SQLite::Statement s(conn->db(), "SELECT COUNT(*) FROM goal_notifications");
    s.executeStep();
    return s.getColumn(0).getInt64();
  }
};

using Messages = std::vector<std::string>;

TEST(ThresholdNotifications, EachThresholdOncePerDayThenAgainTheNextDay) {
  LimitsFixture f;
  f.goal("limit", "app", kTerminal, 60 * kMinute, "daily", {{"name", "Social"}});
  f.use(kTerminal, 40);
  EXPECT_EQ(f.check(), Messages{});
  f.use(kTerminal, 10);
  EXPECT_EQ(f.check(), Messages{"You've used 80% of your daily limit for Social"});
  EXPECT_EQ(f.check(), Messages{});
  f.use(kTerminal, 10);  // exactly the limit
  EXPECT_EQ(f.check(), Messages{"You've exceeded your daily limit for Social!"});
  EXPECT_EQ(f.check(), Messages{});
  EXPECT_EQ(f.rows(), 2);

  f.clock->set_now(local_ms(2025, 3, 13, 11, 0));
  f.use(kTerminal, 70);
  const auto next = f.call("goals_check_limits").value();
  ASSERT_EQ(next.size(), 2u);
  EXPECT_EQ(next[0]["message"], "You've used 80% of your daily limit for Social");
  EXPECT_EQ(next[1]["message"], "You've exceeded your daily limit for Social!");
  EXPECT_EQ(next[0]["progress"]["currentMs"], 70 * kMinute);
  EXPECT_EQ(next[0]["goal"]["name"], "Social");
  EXPECT_EQ(f.check(), Messages{});
  EXPECT_EQ(f.rows(), 4);
}

TEST(ThresholdNotifications, WeeklyGoalsOncePerWeekInGoalWordingAndNeverWhenDisabled) {
  LimitsFixture f;
  f.goal("minimum", "app", kCode, 60 * kMinute, "weekly", {{"name", "Piano"}});
  const int64_t off = f.goal("limit", "app", kCode, kMinute, "daily", {{"name", "Off"}});
  f.call("goals_update", {{"id", off}, {"updates", {{"enabled", false}}}});
  f.use(kCode, 90, "project", "piano");
  EXPECT_EQ(f.check(), (Messages{"You're 80% towards your weekly goal for Piano",
                                 "Congratulations! You've reached your weekly goal for Piano!"}));
  f.clock->set_now(local_ms(2025, 3, 16, 20, 0));  // Sunday, same week
  f.use(kCode, 30, "project", "piano");
  EXPECT_EQ(f.check(), Messages{});
  f.clock->set_now(local_ms(2025, 3, 17, 20, 0));  // the next Monday
  EXPECT_EQ(f.check(), Messages{});
  f.use(kCode, 50, "project", "piano");
  EXPECT_EQ(f.check(), Messages{"You're 80% towards your weekly goal for Piano"});
}

TEST(ThresholdNotifications, AFailedRecordStillReportsAndReportsAgain) {
  LimitsFixture f;
  f.goal("limit", "app", kTerminal, 60 * kMinute, "daily", {{"name", "Social"}, {"notifyAt", {80}}});
  f.use(kTerminal, 50);
  f.exec("CREATE TRIGGER refuse BEFORE INSERT ON goal_notifications BEGIN SELECT RAISE(ABORT, 'full'); END");
  EXPECT_EQ(f.check(), Messages{"You've used 80% of your daily limit for Social"});
  EXPECT_EQ(f.check(), Messages{"You've used 80% of your daily limit for Social"});
  f.exec("DROP TRIGGER refuse");
  EXPECT_EQ(f.check(), Messages{"You've used 80% of your daily limit for Social"});
  EXPECT_EQ(f.check(), Messages{});
}

TEST(AppBlockingQuery, UsedUpLimitBlocksWithoutWindowOrExtensions) {
  LimitsFixture f;
  // Used up inside its window, which is over by now, and two extensions:
  // neither the hour nor the extensions matter here.
  const int64_t older = f.goal("limit", "app", kTerminal, 60 * kMinute, "daily",
                               {{"timeWindowStart", 9 * 3600}, {"timeWindowEnd", 10 * 3600}});
  f.extension(older, "2025-03-12");
  f.extension(older, "2025-03-12");
  f.goal("minimum", "app", kTerminal, kMinute);
  const int64_t under = f.goal("limit", "app", kTerminal, 61 * kMinute);
  f.session(kTerminal, "app", std::nullopt, local_ms(2025, 3, 12, 9, 0), local_ms(2025, 3, 12, 10, 0));

  const Json args = {{"bundleId", kTerminal}, {"appName", "Terminal"}};
  const auto block = f.call("goals_check_app_blocking", args).value();
  ASSERT_TRUE(block.is_object());
  EXPECT_EQ(block["goal"]["id"], older);  // the newer one is still under its limit
  EXPECT_EQ(block["progress"]["currentMs"], 60 * kMinute);
  EXPECT_EQ(block["progress"]["percentage"], 100.0);
  EXPECT_EQ(block["progress"]["isExceeded"], true);
  EXPECT_EQ(block["progress"]["remainingMs"], 0);
  EXPECT_EQ(block["appName"], "Terminal");
  EXPECT_FALSE(block.contains("subApp"));

  f.call("goals_update", {{"id", older}, {"updates", {{"enabled", false}}}});
  EXPECT_TRUE(f.call("goals_check_app_blocking", args).value().is_null());
  f.call("goals_update", {{"id", under}, {"updates", {{"limitMs", 60 * kMinute}}}});
  EXPECT_EQ(f.call("goals_check_app_blocking", args).value()["goal"]["id"], under);
  EXPECT_TRUE(
      f.call("goals_check_app_blocking", {{"bundleId", kCode}, {"appName", "Code"}, {"subApp", "x"}}).value().is_null());
}

}  // namespace

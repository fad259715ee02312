// The limit check the capture threads run for the application in front.
#include <gtest/gtest.h>

#include "goal_fixture.h"
#include "services/goals/blocking.h"
#include "support/log.h"

using namespace tamrix;
using namespace tamrix::testkit::goals;
using services::goals::check_limit_blocking;

namespace {

std::optional<std::string> blocking_goal(GoalFixture& f, const std::string& bundle,
                                         std::optional<std::string> sub_app = std::nullopt) {
  auto block = check_limit_blocking(f.pool(), f.app->state->categories, bundle, "App", sub_app);
  if (!block) return std::nullopt;
  return block->goal.name;
}

TEST(LimitBlocking, FirstMatchingGoalOverItsLimitBlocksNewestFirst) {
  GoalFixture f;
  f.session(kTerminal, "app", std::nullopt, local_ms(2025, 3, 5, 9, 0), local_ms(2025, 3, 5, 10, 0));
  f.goal("limit", "app", kTerminal, 30 * kMinute, "daily", {{"name", "older over"}});
  f.goal("limit", "app", kTerminal, 2 * kHour, "daily", {{"name", "newer under"}});
  f.goal("minimum", "app", kTerminal, 1, "daily", {{"name", "a minimum"}});
  const int64_t off = f.goal("limit", "app", kTerminal, 1, "daily", {{"name", "disabled"}});
  f.call("goals_update", {{"id", off}, {"updates", {{"enabled", false}}}});
  // The check goes on past goals under their limits.
  EXPECT_EQ(blocking_goal(f, kTerminal), "older over");

  f.goal("limit", "app", kTerminal, 45 * kMinute, "weekly", {{"name", "newest over"}});
  log::Capture logs("debug");
  const auto block = check_limit_blocking(f.pool(), f.app->state->categories, kTerminal, "Terminal", std::nullopt);
  ASSERT_TRUE(block);
  EXPECT_EQ(block->goal.name, "newest over");
  EXPECT_EQ(block->progress.current_ms, kHour);
  EXPECT_DOUBLE_EQ(block->progress.percentage, 60.0 / 45.0 * 100.0);
  EXPECT_TRUE(block->progress.is_exceeded);
  EXPECT_EQ(block->progress.remaining_ms, 0);
  const auto json = services::blocking::limit_block_to_json(*block);
  EXPECT_EQ(json["appName"], "Terminal");
  EXPECT_FALSE(json.contains("subApp"));

  const std::string target = "tamrix_lib::commands::goals::validators::blocking: ";
  const auto lines = logs.lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "INFO " + target +
                               "=== BLOCKING CHECK START === bundle_id=com.apple.Terminal, sub_app=None, "
                               "app_name=Terminal, app_category=Development, goals_count=3, current_time_of_day=50405");
  EXPECT_TRUE(
      logs.contains("INFO " + target + "  [Goal 5:newest over] Calculating usage for period 2025-03-03 to 2025-03-09"));
  EXPECT_EQ(lines.back(),
            "WARN " + target + "=== BLOCKING CHECK END === BLOCKING app=com.apple.Terminal, goal=newest over");
}

TEST(LimitBlocking, ExtensionsRaiseTheLimitOnlyWhenAllowed) {
  GoalFixture f;
  const int64_t id = f.goal("limit", "app", kTerminal, kHour, "daily", {{"name", "hour"}});
  f.extension(id, "2025-03-05");
  f.extension(id, "2025-03-05");
  f.extension(id, "2025-03-04");  // another period
  f.session(kTerminal, "app", std::nullopt, local_ms(2025, 3, 5, 9, 0), local_ms(2025, 3, 5, 10, 9));
  EXPECT_EQ(blocking_goal(f, kTerminal), std::nullopt);  // 69 minutes < 70
  // Recorded extensions count only while the goal allows them.
  f.call("goals_update", {{"id", id}, {"updates", {{"allowExtensions", false}}}});
  EXPECT_EQ(blocking_goal(f, kTerminal), "hour");
  f.call("goals_update", {{"id", id}, {"updates", {{"allowExtensions", true}}}});

  f.session(kTerminal, "app", std::nullopt, local_ms(2025, 3, 5, 11, 0), local_ms(2025, 3, 5, 11, 1));
  log::Capture logs("info");
  EXPECT_EQ(blocking_goal(f, kTerminal), "hour");  // exactly 70 blocks
  EXPECT_TRUE(logs.contains(
      "  [Goal 1:hour] Usage: current=4200000ms (4200.0s), limit=3600000ms (3600.0s), extension=600000ms (600.0s), "
      "effective_limit=4200000ms (4200.0s), percentage=116.7%, exceeded=true"));
  EXPECT_TRUE(logs.contains(
      "  [Goal 1:hour] !!! LIMIT EXCEEDED !!! Blocking app. current_ms=4200000 >= effective_limit_ms=4200000"));
}

TEST(LimitBlocking, CategoryLimitBlocksOnTimeOfDomainsCategorisedByTheDefaults) {
  GoalFixture f;
  f.goal("limit", "category", "Social", 30 * kMinute, "daily", {{"name", "social"}});
  // facebook.com and reddit.com are "Social" in the default tables; the user
  // assigned nothing.
  f.session(kChrome, "app", std::nullopt, local_ms(2025, 3, 5, 10, 0), local_ms(2025, 3, 5, 11, 0));
  f.session(kChrome, "browser_tab", "facebook.com", local_ms(2025, 3, 5, 10, 0), local_ms(2025, 3, 5, 10, 20));
  f.session(kChrome, "browser_tab", "github.com", local_ms(2025, 3, 5, 10, 20), local_ms(2025, 3, 5, 10, 50));
  EXPECT_EQ(blocking_goal(f, kChrome, "facebook.com"), std::nullopt);  // 20 of 30 minutes
  EXPECT_EQ(blocking_goal(f, kChrome, "github.com"), std::nullopt);    // not Social at all

  f.session(kChrome, "browser_tab", "www.reddit.com", local_ms(2025, 3, 5, 10, 50), local_ms(2025, 3, 5, 11, 0));
  EXPECT_EQ(blocking_goal(f, kChrome, "facebook.com"), "social");
  EXPECT_EQ(blocking_goal(f, kChrome, "github.com"), std::nullopt);
}

TEST(LimitBlocking, TargetsAndTimeWindowsDecideWhichGoalsAreExamined) {
  GoalFixture f(2025, 3, 5, 17, 0, 0);
  f.goal("limit", "app", kChrome, 0, "daily", {{"name", "one domain"}, {"subTarget", "youtube.com"}});
  EXPECT_EQ(blocking_goal(f, kChrome), std::nullopt);
  EXPECT_EQ(blocking_goal(f, kChrome, "youtube.co"), std::nullopt);
  EXPECT_EQ(blocking_goal(f, kChrome, "youtube.com"), "one domain");  // a zero limit blocks at once
  {
    // One whole pass, line by line: a goal under its limit, one that does not match.
    log::Capture logs("debug");
    f.goal("limit", "app", kChrome, kHour, "daily", {{"name", "whole"}});
    f.clock->set_now(local_ms(2025, 3, 5, 17, 0, 0));
    blocking_goal(f, kChrome, "youtube.co");
    const auto line = [](const char* level, const std::string& text) {
      return std::string(level) + " tamrix_lib::commands::goals::validators::blocking: " + text;
    };
    EXPECT_EQ(logs.lines(),
              (std::vector<std::string>{
                  line("INFO",
                       "=== BLOCKING CHECK START === bundle_id=com.google.Chrome, sub_app=Some(\"youtube.co\"), "
                       "app_name=App, app_category=Browsers, goals_count=2, current_time_of_day=61200"),
                  line("INFO",
                       "  [Goal 2:whole] target_type=app, target_value=com.google.Chrome, sub_target=None, "
                       "matches=true"),
                  line("INFO", "  [Goal 2:whole] MATCHED current app - checking time window and usage"),
                  line("INFO", "  [Goal 2:whole] No time window - proceeding"),
                  line("INFO", "  [Goal 2:whole] Calculating usage for period 2025-03-05 to 2025-03-05"),
                  line("INFO",
                       "  [Goal 2:whole] Usage: current=0ms (0.0s), limit=3600000ms (3600.0s), extension=0ms (0.0s), "
                       "effective_limit=3600000ms (3600.0s), percentage=0.0%, exceeded=false"),
                  line("INFO", "  [Goal 2:whole] Under limit - remaining: 3600000ms (3600.0s)"),
                  line("INFO",
                       "  [Goal 1:one domain] target_type=app, target_value=com.google.Chrome, "
                       "sub_target=Some(\"youtube.com\"), matches=false"),
                  line("DEBUG", "  [Goal 1:one domain] Does not match current app - skipping"),
                  line("INFO", "=== BLOCKING CHECK END === No blocking (checked 2 limit goals)"),
              }));
  }

  f.exec("DELETE FROM goals");
  f.goal("limit", "app", kTerminal, 0, "daily",
         {{"name", "office hours"}, {"timeWindowStart", 9 * 3600}, {"timeWindowEnd", 17 * 3600}});
  f.goal("limit", "app", kTerminal, 0, "daily",
         {{"name", "backwards"}, {"timeWindowStart", 61200}, {"timeWindowEnd", 32400}});
  struct Case {
    int h, m, s;
    bool examined;
  } cases[] = {{9, 0, 0, true}, {17, 0, 0, true}, {17, 0, 1, false}, {8, 59, 59, false}};
  for (const auto& c : cases) {
    f.clock->set_now(local_ms(2025, 3, 5, c.h, c.m, c.s));
    EXPECT_EQ(blocking_goal(f, kTerminal).has_value(), c.examined) << c.h << ":" << c.m << ":" << c.s;
  }
  f.clock->set_now(local_ms(2025, 3, 5, 17, 0, 1));
  log::Capture logs("info");
  blocking_goal(f, kTerminal);
  EXPECT_TRUE(logs.contains(
      "  [Goal 3:office hours] Time window [32400-61200], current time 61201 is OUTSIDE window - skipping"));
  EXPECT_TRUE(logs.contains("=== BLOCKING CHECK END === No blocking (checked 2 limit goals)"));
}

}  // namespace

// Extensions of a blocking limit and the slot the overlay reads.
#include <gtest/gtest.h>

#include <thread>

#include "goal_fixture.h"
#include "lib/app_state.h"

using namespace tamrix;
using testkit::goals::GoalFixture;

namespace {

services::blocking::LimitBlock some_block() {
  services::blocking::LimitBlock b;
  b.goal.id = 42;
  b.goal.name = "Other goal";
  b.progress.goal = b.goal;
  b.app_name = "Terminal";
  b.bundle_id = "com.apple.Terminal";
  return b;
}

TEST(GoalExtensions, FiveThenTenThenRefusedAndTheSlotEmptied) {
  GoalFixture f;
  const int64_t id = f.goal("limit", "app", "com.apple.Terminal", 3'600'000);
  EXPECT_TRUE(f.call("goals_get_current_limit_block").value().is_null());
  f.app->state->blocking.block(f.app->shell, some_block());
  const auto held = f.call("goals_get_current_limit_block").value();
  EXPECT_EQ(held["bundleId"], "com.apple.Terminal");
  EXPECT_FALSE(held.contains("subApp"));

  EXPECT_EQ(f.call("goals_extend_limit", {{"goalId", id}}).value(), 5);
  EXPECT_FALSE(f.app->state->blocking.limit_block().has_value());  // whichever goal it named
  EXPECT_EQ(f.call("goals_extend_limit", {{"goalId", id}}).value(), 10);
  EXPECT_EQ(f.call("goals_get_extensions", {{"goalId", id}}).value(), 10);

  f.app->state->blocking.block(f.app->shell, some_block());
  const auto third = f.call("goals_extend_limit", {{"goalId", id}});
  EXPECT_EQ(third.error(), "Maximum extensions (2) already used for this period");
  EXPECT_TRUE(f.app->state->blocking.limit_block().has_value());  // a refusal leaves it

  auto conn = f.pool().get_connection();
  SQLite::Statement rows(conn->db(), "SELECT period_start, extended_at, extension_minutes FROM goal_extensions");
  int n = 0;
  while (rows.executeStep()) {
    ++n;
    EXPECT_EQ(rows.getColumn(0).getString(), "2025-03-05");
    EXPECT_EQ(rows.getColumn(1).getInt64(), f.clock->now_ms() / 1000);  // seconds, not ms
    EXPECT_EQ(rows.getColumn(2).getInt(), 5);
  }
  EXPECT_EQ(n, 2);
}

TEST(GoalExtensions, WeeklyGoalsAreKeyedByTheirMondayAndOnlyEnabledLimitsExtend) {
  // Sunday 2025-03-09.
  GoalFixture f(2025, 3, 9, 20, 0);
  const int64_t weekly = f.goal("limit", "app", "a", 1, "weekly");
  const int64_t minimum = f.goal("minimum", "app", "b", 1);
  const int64_t disabled = f.goal("limit", "app", "c", 1);
  f.call("goals_update", {{"id", disabled}, {"updates", {{"enabled", false}}}});
  f.extension(disabled, "2025-03-09");

  EXPECT_EQ(f.call("goals_extend_limit", {{"goalId", weekly}}).value(), 5);
  auto conn = f.pool().get_connection();
  SQLite::Statement s(conn->db(), "SELECT period_start FROM goal_extensions WHERE goal_id = ?");
  s.bind(1, static_cast<int64_t>(weekly));
  ASSERT_TRUE(s.executeStep());
  EXPECT_EQ(s.getColumn(0).getString(), "2025-03-03");

  for (int64_t id : {minimum, disabled, int64_t{999}})
    EXPECT_EQ(f.call("goals_extend_limit", {{"goalId", id}}).error(), "Goal not found or not a limit goal");
  EXPECT_EQ(f.call("goals_get_extensions", {{"goalId", disabled}}).value(), 5);
  EXPECT_EQ(f.call("goals_get_extensions", {{"goalId", 999}}).error(), "Goal not found");

  // The next Monday starts a new week with no extensions.
  f.clock->set_now(testkit::goals::local_ms(2025, 3, 10, 9, 0));
  EXPECT_EQ(f.call("goals_get_extensions", {{"goalId", weekly}}).value(), 0);
}

TEST(GoalExtensions, ARefusedInsertRejectsAndLeavesTheBlock) {
  GoalFixture f;
  const int64_t id = f.goal("limit", "app", "com.apple.Terminal", 3'600'000);
  // A trigger stands in for any refusal of the insert.
  f.exec("CREATE TRIGGER refuse BEFORE INSERT ON goal_extensions BEGIN SELECT RAISE(ABORT, 'refused'); END");
  f.app->state->blocking.block(f.app->shell, some_block());
  EXPECT_EQ(f.call("goals_extend_limit", {{"goalId", id}}).error(), "Failed to record extension: refused");
  EXPECT_TRUE(f.app->state->blocking.limit_block().has_value());
  // The transaction is closed: the connection takes the next request.
  f.exec("DROP TRIGGER refuse");
  EXPECT_EQ(f.call("goals_extend_limit", {{"goalId", id}}).value(), 5);
}

TEST(GoalExtensions, ConcurrentRequestsNeverPassTheLimitTogether) {
  GoalFixture f;
  const int64_t id = f.goal("limit", "app", "com.apple.Terminal", 3'600'000);
  f.extension(id, "2025-03-05");  // one already used
  const auto* command = lib::command_table().find("goals_extend_limit");
  ASSERT_NE(command, nullptr);

  for (int round = 0; round < 20; ++round) {
    f.exec("DELETE FROM goal_extensions WHERE rowid NOT IN (SELECT MIN(rowid) FROM goal_extensions)");
    std::vector<lib::Reply> replies(4, lib::Reply::ok());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < replies.size(); ++i)
      threads.emplace_back([&, i] {
        lib::CommandContext ctx{f.app->state.get(), &f.app->shell, "limit-overlay", nullptr};
        replies[i] = lib::invoke_handler(*command, lib::Args("goals_extend_limit", {{"goalId", id}}), ctx);
      });
    for (auto& t : threads) t.join();
    int granted = 0;
    for (const auto& r : replies) {
      if (r.is_ok()) {
        ++granted;
        EXPECT_EQ(r.value(), 10);
      } else {
        EXPECT_EQ(r.error(), "Maximum extensions (2) already used for this period");
      }
    }
    EXPECT_EQ(granted, 1) << "round " << round;
    EXPECT_EQ(f.call("goals_get_extensions", {{"goalId", id}}).value(), 10);
  }
}

}  // namespace

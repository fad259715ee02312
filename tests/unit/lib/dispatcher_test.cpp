#include <gtest/gtest.h>

#include <atomic>

#include "lib/dispatcher.h"
#include "support/fake_shell.h"

using namespace tamrix;
using namespace tamrix::lib;

namespace {

struct Probe {
  CommandTable table;
  testkit::FakeShell shell;
  std::vector<Reply> replies;
  std::atomic<int> runs{0};

  bool call(const std::string& name, Json args) {
    return dispatch(table, {name, std::move(args), "main", [this](Reply r) { replies.push_back(std::move(r)); }},
                    shell, nullptr);
  }
};

TEST(Dispatcher, NamesMatchExactly) {
  Probe p;
  p.table.add("app_quit", RunMode::Task, [&](const Args&, CommandContext&) { ++p.runs; return Reply::ok(); });
  for (const char* other : {"App_quit", "app_quit ", "app", "app_quit_", ""}) EXPECT_FALSE(p.call(other, {}));
  EXPECT_TRUE(p.call("app_quit", Json::object()));
  EXPECT_EQ(p.runs, 1);
  EXPECT_EQ(not_found_text("App_quit"), "Command App_quit not found");
}

TEST(Dispatcher, BindingErrorsUseTheChannelTextAndSkipTheHandler) {
  Probe p;
  p.table.add("probe", RunMode::Task, [&](const Args& a, CommandContext&) {
    a.required<int64_t>("goalId");
    a.optional<int32_t>("days");
    a.optional<std::string>("date");
    a.optional<bool>("flag");
    a.optional<std::vector<std::string>>("apps");
    ++p.runs;
    return Reply::ok();
  });
  struct Case {
    Json args;
    const char* error;  // nullptr: accepted
  } cases[] = {
      {{{"goalId", 1}}, nullptr},
      {{{"goalId", 1}, {"days", nullptr}, {"date", nullptr}}, nullptr},  // null optional is absent
      {Json::object(), "command probe missing required key goalId"},
      {{{"goalID", 1}}, "command probe missing required key goalId"},
      {{{"goalId", nullptr}}, "invalid args `goalId` for command `probe`: invalid type: null, expected i64"},
      {{{"goalId", "1"}}, "invalid args `goalId` for command `probe`: invalid type: string \"1\", expected i64"},
      {{{"goalId", 1.5}}, "invalid args `goalId` for command `probe`: invalid type: floating point `1.5`, expected i64"},
      {{{"goalId", 9223372036854775808ull}},
       "invalid args `goalId` for command `probe`: invalid value: integer `9223372036854775808`, expected i64"},
      {{{"goalId", 1}, {"days", 2147483648LL}},
       "invalid args `days` for command `probe`: invalid value: integer `2147483648`, expected i32"},
      {{{"goalId", 1}, {"date", 5}}, "invalid args `date` for command `probe`: invalid type: integer `5`, expected a string"},
      {{{"goalId", 1}, {"flag", "yes"}},
       "invalid args `flag` for command `probe`: invalid type: string \"yes\", expected a boolean"},
      {{{"goalId", 1}, {"apps", {"a", 2}}},
       "invalid args `apps` for command `probe`: invalid type: integer `2`, expected a string"},
      {{{"goalId", 1}, {"apps", Json::object()}},
       "invalid args `apps` for command `probe`: invalid type: map, expected a sequence"},
  };
  int accepted = 0;
  for (const auto& c : cases) {
    p.replies.clear();
    ASSERT_TRUE(p.call("probe", c.args));
    ASSERT_EQ(p.replies.size(), 1u) << c.args.dump();
    if (c.error) {
      EXPECT_FALSE(p.replies[0].is_ok());
      EXPECT_EQ(p.replies[0].error(), c.error);
    } else {
      EXPECT_TRUE(p.replies[0].is_ok()) << p.replies[0].error();
      ++accepted;
    }
  }
  EXPECT_EQ(p.runs, accepted);
}

TEST(Dispatcher, TaskCommandsAnswerLaterSyncCommandsAtOnce) {
  Probe p;
  p.shell.queue_tasks = true;
  p.table.add("task", RunMode::Task, [](const Args&, CommandContext&) { return Reply::ok(1); });
  p.table.add("sync", RunMode::Sync, [](const Args&, CommandContext&) { return Reply::fail("no"); });
  p.call("task", {});
  p.call("sync", {});
  ASSERT_EQ(p.replies.size(), 1u);  // the sync reply; the task has not run
  EXPECT_EQ(p.replies[0].error(), "no");
  p.shell.drain();
  ASSERT_EQ(p.replies.size(), 2u);
  EXPECT_EQ(p.replies[1].value(), 1);
}

TEST(Dispatcher, EveryCallGetsExactlyOneReply) {
  Probe p;
  p.table.add("throws", RunMode::Task, [](const Args&, CommandContext&) -> Reply { throw std::runtime_error("boom"); });
  std::shared_ptr<ReplyChannel> kept;
  p.table.add("later", RunMode::Task, [&](const Args&, CommandContext& ctx) {
    kept = ctx.reply;
    return Reply::later();
  });
  p.call("throws", {});
  ASSERT_EQ(p.replies.size(), 1u);
  EXPECT_EQ(p.replies[0].error(), "boom");
  p.call("later", {});
  EXPECT_EQ(p.replies.size(), 1u);
  kept->send(Reply::ok("done"));
  kept->send(Reply::ok("again"));  // ignored
  ASSERT_EQ(p.replies.size(), 2u);
  EXPECT_EQ(p.replies[1].value(), "done");
  // A deferred reply that is dropped still settles the call.
  p.call("later", {});
  kept.reset();
  ASSERT_EQ(p.replies.size(), 3u);
  EXPECT_FALSE(p.replies[2].is_ok());
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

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
      {{{"goalId", 1}, {"date", std::string(kTextArgumentBytes, 'x')}}, nullptr},
      {{{"goalId", 1}, {"date", std::string(kTextArgumentBytes + 1, 'x')}},
       "invalid args `date` for command `probe`: a text of 4097 bytes, at most 4096: "
       "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx…"},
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

Reply first_probe(const Args&, CommandContext&) { return Reply::ok(1); }
Reply second_probe(const Args& a, CommandContext&) { return Reply::ok(a.required<int64_t>("n") + 1); }
Reply prying_probe(const Args& a, CommandContext&) { return Reply::ok(a.optional<std::string>("secret").value_or("")); }

TEST(Dispatcher, AFamilyTableNamesEachCommandAfterItsHandlerAndRunsItTheFamilysWay) {
  Probe p;
  p.shell.queue_tasks = true;
  p.table.add_all(RunMode::Sync, {TAMRIX_COMMAND(first_probe, int64_t),
                                  TAMRIX_COMMAND(second_probe, int64_t, lib::required<int64_t>("n"))});
  EXPECT_EQ(p.table.size(), 2u);
  EXPECT_FALSE(p.call("first", {}));
  EXPECT_TRUE(p.call("second_probe", {{"n", 1}}));
  EXPECT_TRUE(p.call("first_probe", {}));
  ASSERT_EQ(p.replies.size(), 2u);  // both at once: no task was queued
  EXPECT_EQ(p.replies[0].value(), 2);
  EXPECT_EQ(p.replies[1].value(), 1);
  // The same name twice is a mistake in the declarations, not a quiet override.
  EXPECT_THROW(p.table.add_all(RunMode::Task, {TAMRIX_COMMAND(first_probe, int64_t)}), std::logic_error);
}

TEST(Dispatcher, AHandlerCannotReadAnArgumentItsDeclarationLeavesOut) {
  Probe p;
  p.table.add_all(RunMode::Sync, {TAMRIX_COMMAND(prying_probe, std::string)});
  EXPECT_TRUE(p.call("prying_probe", {{"secret", "x"}}));
  ASSERT_EQ(p.replies.size(), 1u);
  EXPECT_EQ(p.replies[0].error(), "command prying_probe reads secret, which it does not declare");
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

TEST(Dispatcher, EveryCommandOfTheProgramDeclaresItsReplyAndRunsAsDeclared) {
  const auto& table = command_table();
  EXPECT_GT(table.size(), 100u);
  for (const auto& name : table.names()) EXPECT_NE(table.find(name)->reply, nullptr) << name;
  // One of each lane: the cheap answer at once, a range report queued, the rest as tasks.
  EXPECT_EQ(table.find("app_version")->mode, RunMode::Sync);
  EXPECT_EQ(table.find("tracker_get_timeline")->mode, RunMode::Heavy);
  EXPECT_EQ(table.find("settings_get")->mode, RunMode::Task);
  // The alias answers as the command it stands for.
  EXPECT_EQ(table.find("browser_get_recent_tabs")->args.size(), table.find("browser_get_today_tabs")->args.size());
}

// Tasks on threads of their own, as the real pool runs them.
struct ThreadedShell : testkit::FakeShell {
  std::mutex mutex;
  std::vector<std::thread> threads;
  void spawn_task(std::function<void()> work) override {
    std::lock_guard lock(mutex);
    threads.emplace_back(std::move(work));
  }
  void join() {
    for (;;) {
      std::vector<std::thread> batch;
      {
        std::lock_guard lock(mutex);
        batch.swap(threads);
      }
      if (batch.empty()) return;
      for (auto& t : batch) t.join();
    }
  }
};

TEST(Dispatcher, ALightCallAnswersWhileRangeReportsQueueBeyondTheirFewPlaces) {
  // Before, every report took a pool thread: a burst of them left a settings
  // read waiting for the slowest year-long one.
  CommandTable table;
  ThreadedShell shell;
  std::mutex mutex;
  std::condition_variable changed;
  int running = 0, most = 0;
  bool released = false;
  std::vector<std::string> answered;
  table.add("report", RunMode::Heavy, [&](const Args&, CommandContext&) {
    std::unique_lock lock(mutex);
    most = std::max(most, ++running);
    changed.notify_all();
    changed.wait(lock, [&] { return released; });
    --running;
    return Reply::ok(1);
  });
  table.add("light", RunMode::Task, [](const Args&, CommandContext&) { return Reply::ok(2); });
  auto call = [&](const std::string& name) {
    dispatch(table, {name, Json::object(), "main", [&, name](Reply r) {
               std::lock_guard lock(mutex);
               answered.push_back(r.is_ok() ? name : r.error());
               changed.notify_all();
             }},
             shell, nullptr);
  };
  for (int i = 0; i < 5; ++i) call("report");
  {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return running == kHeavyAtOnce; });
  }
  call("light");
  {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return !answered.empty(); });
    EXPECT_EQ(answered, std::vector<std::string>{"light"});
    released = true;
    changed.notify_all();
    changed.wait(lock, [&] { return answered.size() == 6; });
  }
  shell.join();
  EXPECT_EQ(most, kHeavyAtOnce);
}

TEST(Dispatcher, AReplyOverTheBoundAnswersAClearErrorInstead) {
  struct Case {
    Reply reply;
    size_t limit;
    std::string error;  // empty: passes as it is
  } cases[] = {
      {Reply::ok(std::string(8, 'a')), 10, ""},        // "\"aaaaaaaa\"" is 10 bytes
      {Reply::ok_text(std::string(3 * 1024 * 1024, '1')), 2 * 1024 * 1024,
       "Reply too large (3 MB, at most 2 MB): choose a shorter range"},
      {Reply::fail(std::string(100, 'x')), 10, std::string(100, 'x')},  // an error is not a result
  };
  for (auto& c : cases) {
    Reply out = within_reply_limit(std::move(c.reply), c.limit);
    if (c.error.empty()) {
      EXPECT_TRUE(out.is_ok());
      EXPECT_EQ(out.take_text(), "\"aaaaaaaa\"");
    } else {
      EXPECT_FALSE(out.is_ok());
      EXPECT_EQ(out.error(), c.error);
    }
  }
  // The real bound sits well above a month's export.
  EXPECT_EQ(kMaxReplyBytes, 64u * 1024 * 1024);
}

}  // namespace

// A switch or a pomodoro phase change that meets a busy database: it used to
// be lost (the shared pool's 10 s wait, then the whole event dropped) or
// half done (the phase moved on, its interval rows never written). A
// database that refuses writes for a while (another program's write lock, a
// full disk) gets the switches later, in order, each at its own moment.
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <map>

#include "database/change_queue.h"
#include "database/rows.h"
#include "event_loops/idle_detection.h"
#include "lib/app_state.h"
#include "services/activity_tracker/sessions.h"
#include "services/pomodoro_timer/records.h"
#include "support/capture_harness.h"
#include "support/capture_rows.h"
#include "support/eventually.h"
#include "support/log.h"
#include "support/temp_dir.h"

namespace tamrix::event_loops {
namespace {

using testkit::app_switch;
using testkit::CaptureHarness;
using testkit::event_rows;
using testkit::session_rows;

// A pomodoro whose focus phase has just run out: the next tick starts the break.
int64_t focus_ran_out(AppState& state) {
  auto& changes = state.sessions->changes();
  auto timer = state.pomodoro_timer.write();
  timer->state.status = "running";
  timer->state.remaining_seconds = 0;
  timer->session_id = services::pomodoro_timer::insert_session_row(changes, timer->state.config, 0);
  timer->focus_interval_seq = 1;
  timer->current_interval_id = services::pomodoro_timer::create_interval(
      changes, *timer->session_id, services::pomodoro_timer::IntervalType::Focus, 1, 1'500'000, 0);
  changes.write_waiting(true);
  return *timer->current_interval_id;
}

std::vector<std::string> interval_rows(AppState& state) {
  auto conn = state.capture_pool->get_connection();
  auto st = conn->prepare("SELECT type || '#' || sequence_number || ' ' || status FROM pomodoro_intervals ORDER BY id");
  std::vector<std::string> out;
  while (st.executeStep()) out.push_back(st.getColumn(0).getString());
  return out;
}

TEST(BusyDatabase, CaptureGoesOnWhileEveryPooledConnectionIsTaken) {
  CaptureHarness h;
  h.start_tracker();
  focus_ran_out(h.state());
  std::vector<database::PooledConnection> held;
  for (int i = 0; i < 4; ++i) held.push_back(h.state().pool->get_connection());

  h.send(app_switch("com.google.Chrome", "Chrome", "Docs - Google Chrome", "https://docs.rs/"));
  h.settle();
  h.run_passes(1);

  EXPECT_EQ(h.state().sessions->snapshot().activity.current_app->name, "Chrome");
  EXPECT_TRUE(h.state().sessions->snapshot().activity.current_sub_session_id);
  EXPECT_EQ(h.state().pomodoro_timer.read()->state.status, "break");
  EXPECT_EQ(interval_rows(h.state()), (std::vector<std::string>{"focus#1 completed", "short_break#1 running"}));
  held.clear();
  EXPECT_EQ(session_rows(h.state(), "browser_tab").size(), 1u);
}

// Plays switches through a fault of the database: TextEdit 3 s, then, with
// the fault on, Chrome (docs.rs) 2 s, Terminal 1.5 s, Chrome (crates.io)
// 1 s, TextEdit for two polling passes; the fault clears and one more pass
// runs before Calculator comes to the front. The switches during the fault
// used to be lost and the app in front when it began credited with all of
// its time.
void play_through_fault(CaptureHarness& h, const std::function<void()>& begin, const std::function<void()>& end) {
  h.start_tracker();
  {
    // Capture gives up on another connection's lock quickly.
    auto a = h.state().capture_pool->get_connection();
    auto b = h.state().capture_pool->get_connection();
    a->execute("PRAGMA busy_timeout = 50");
    b->execute("PRAGMA busy_timeout = 50");
  }
  const auto in_front = [&](FocusEvent event, int64_t ms) {
    h.send(std::move(event));
    h.settle();
    h.advance(ms);
  };
  in_front(app_switch("com.apple.TextEdit", "TextEdit"), 3'000);
  focus_ran_out(h.state());
  begin();
  in_front(app_switch("com.google.Chrome", "Chrome", "Docs - Google Chrome", "https://docs.rs/"), 2'000);
  in_front(app_switch("com.apple.Terminal", "Terminal"), 1'500);
  in_front(app_switch("com.google.Chrome", "Chrome", "Crates - Google Chrome", "https://crates.io/"), 1'000);
  h.send(app_switch("com.apple.TextEdit", "TextEdit"));
  h.settle();
  h.run_passes(2);
  // Nothing was written yet, and the pomodoro moved on all the same.
  EXPECT_TRUE(h.state().sessions->changes().waiting());
  EXPECT_EQ(h.state().sessions->snapshot().activity.current_app->name, "TextEdit");
  EXPECT_EQ(h.state().pomodoro_timer.read()->state.status, "break");
  end();
  h.run_passes(1);
  h.send(app_switch("com.apple.calculator", "Calculator"));
  h.settle();
}

std::map<std::string, int64_t> credited(AppState& state, const std::string& type) {
  std::map<std::string, int64_t> ms;
  for (const auto& row : session_rows(state, type)) ms[row.sub_app.value_or(row.app_name)] += row.duration_ms.value_or(0);
  return ms;
}

void expect_the_truth(AppState& state) {
  EXPECT_EQ(credited(state, "app"),
            (std::map<std::string, int64_t>{{"Calculator", 0}, {"Chrome", 3'000}, {"Terminal", 1'500},
                                            {"TextEdit", 6'000}}));
  EXPECT_EQ(credited(state, "browser_tab"), (std::map<std::string, int64_t>{{"crates.io", 1'000}, {"docs.rs", 2'000}}));
  // In the order they happened, each pair at one moment.
  std::vector<std::string> events;
  int64_t last = 0;
  for (const auto& e : event_rows(state)) {
    events.push_back(e.type.substr(4) + " " + e.app_name);
    EXPECT_GE(e.timestamp, last) << e.type << " " << e.app_name;
    last = e.timestamp;
  }
  EXPECT_EQ(events, (std::vector<std::string>{
                        "activated TextEdit", "deactivated TextEdit", "activated Chrome", "deactivated Chrome",
                        "activated Terminal", "deactivated Terminal", "activated Chrome", "deactivated Chrome",
                        "activated TextEdit", "deactivated TextEdit", "activated Calculator"}));
  EXPECT_EQ(state.sessions->snapshot().activity.current_session_id, session_rows(state, "app").back().id);
  EXPECT_EQ(state.pomodoro_timer.read()->state.status, "break");
  EXPECT_EQ(interval_rows(state), (std::vector<std::string>{"focus#1 completed", "short_break#1 running"}));
}

TEST(BusyDatabase, SwitchesWhileAnotherProgramHoldsTheWriteLockKeepTheirMoments) {
  CaptureHarness h;
  std::optional<SQLite::Database> other;
  play_through_fault(
      h,
      [&] {
        other.emplace((h.app.dir / "activity.db").string(), SQLite::OPEN_READWRITE);
        other->exec("BEGIN IMMEDIATE");
      },
      [&] { other->exec("ROLLBACK"); });
  expect_the_truth(h.state());
}

// A data folder on a small file system that fills up during capture.
TEST(BusyDatabase, SwitchesOnAFullDiskKeepTheirMoments) {
  testkit::TempDir mount_point;
  if (mount("tmpfs", mount_point.path().c_str(), "tmpfs", 0, "size=8m") != 0)
    GTEST_SKIP() << "mounting a tmpfs is not allowed here: " << std::strerror(errno);
  struct Unmount {
    const std::filesystem::path& at;
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{mount_point.path()};
  const auto filler = mount_point.path() / "filler";
  {
    testkit::ScopedEnv tmp("TMPDIR", mount_point.path().c_str());
    CaptureHarness h;
    play_through_fault(
        h,
        [&] {
          std::ofstream fill(filler, std::ios::binary);
          const std::string block(1 << 16, 'x');
          while (fill.write(block.data(), block.size())) {
          }
        },
        [&] { std::filesystem::remove(filler); });
    expect_the_truth(h.state());
  }
}

// Capture's connections wait for another connection's lock as long as it is
// held: whatever waits for the database under a lock waits that long too.
void wait_for_locks_for_ever(AppState& state) {
  auto a = state.capture_pool->get_connection();
  auto b = state.capture_pool->get_connection();
  a->execute("PRAGMA busy_timeout = 600000");
  b->execute("PRAGMA busy_timeout = 600000");
}

// A switch ran its rows inside the tracker's write lock: while another
// program held the database's write lock, every reader of the tracker
// waited behind the switch for as long as that lock was held.
TEST(BusyDatabase, ReadersAnswerWhileSwitchesWaitForAnotherProgramsLock) {
  CaptureHarness h;
  h.start_tracker();
  wait_for_locks_for_ever(h.state());
  SQLite::Database other((h.app.dir / "activity.db").string(), SQLite::OPEN_READWRITE);
  other.exec("BEGIN IMMEDIATE");
  log::Capture logs("info");
  h.send(app_switch("com.apple.Terminal", "Terminal"));
  h.send(app_switch("com.apple.TextEdit", "TextEdit"));
  // The second switch is handled only once the first let go of capture.
  const bool both = testkit::eventually([&] { return logs.contains("App switch: TextEdit"); }, std::chrono::seconds(20));
  struct Case {
    const char* command;
    std::function<void(const Json&)> check;
  };
  const Case readers[] = {
      {"tracker_get_current_app", [](const Json& app) { EXPECT_EQ(app.at("name"), "TextEdit"); }},
      {"tracker_status", [](const Json& tracking) { EXPECT_EQ(tracking, true); }},
      {"tracker_get_recent_events", [](const Json& events) { EXPECT_TRUE(events.empty()); }},
      {"browser_get_current_tab", [](const Json& tab) { EXPECT_TRUE(tab.is_null()); }},
  };
  std::vector<std::pair<const Case*, std::future<lib::Reply>>> answers;
  for (const auto& c : readers)
    answers.emplace_back(&c, std::async(std::launch::async, [&h, &c] { return h.app.call(c.command); }));
  std::vector<const char*> answered;
  for (auto& [c, answer] : answers)
    if (testkit::eventually([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                            std::chrono::seconds(20)))
      answered.push_back(c->command);
  EXPECT_TRUE(h.state().sessions->changes().waiting());
  other.exec("ROLLBACK");  // only now
  ASSERT_TRUE(both);
  EXPECT_EQ(answered.size(), std::size(readers));
  for (auto& [c, answer] : answers) {
    const auto reply = answer.get();
    ASSERT_TRUE(reply.is_ok()) << c->command;
    c->check(reply.value());
  }
  h.settle();
  h.run_passes(1);
  EXPECT_FALSE(h.state().sessions->changes().waiting());
  std::vector<std::string> apps;
  for (const auto& row : session_rows(h.state(), "app")) apps.push_back(row.app_name);
  EXPECT_EQ(apps, (std::vector<std::string>{"Terminal", "TextEdit"}));
}

// A pomodoro started while another program held the write lock answered
// after the pool's wait, ran, and never had a row: neither its session nor
// any interval. Its rows now wait and are written once the lock is gone,
// under the id the start answered.
TEST(BusyDatabase, APomodoroStartedUnderAnotherProgramsLockHasItsRowsOnceTheLockIsGone) {
  CaptureHarness h;
  h.start_tracker();
  SQLite::Database other((h.app.dir / "activity.db").string(), SQLite::OPEN_READWRITE);
  other.exec("BEGIN IMMEDIATE");
  auto start = std::async(std::launch::async, [&] {
    return h.app.call("pomodoro_start", {{"input", {{"durationSeconds", 1}, {"allowedTargets", Json::array()}}}});
  });
  const bool answered = testkit::eventually(
      [&] { return start.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, std::chrono::seconds(20));
  h.run_passes(3);  // the focus phase runs out under the lock
  EXPECT_EQ(h.state().pomodoro_timer.read()->state.status, "break");
  other.exec("ROLLBACK");
  ASSERT_TRUE(answered);
  const auto reply = start.get();
  ASSERT_TRUE(reply.is_ok()) << reply.error();
  h.run_passes(1);

  auto conn = h.state().get_connection();
  auto session = conn->prepare("SELECT id, status FROM pomodoro_sessions");
  ASSERT_TRUE(session.executeStep());
  EXPECT_EQ(session.getColumn(0).getInt64(), h.state().pomodoro_timer.read()->session_id);
  EXPECT_EQ(session.getColumn(1).getString(), "running");
  EXPECT_EQ(interval_rows(h.state()), (std::vector<std::string>{"focus#1 completed", "short_break#1 running"}));
}

// An idle period or a pomodoro link naming a session whose row still waited
// to be written failed its foreign key and was lost.
TEST(BusyDatabase, WhatNamesAWaitingSessionIsWrittenAfterIt) {
  CaptureHarness h;
  h.start_tracker();
  h.state().settings.write()->idle_timeout_ms = 300'000;
  {
    auto timer = h.state().pomodoro_timer.write();
    timer->state.status = "running";
    timer->state.remaining_seconds = 1200;
    timer->session_id =
        services::pomodoro_timer::insert_session_row(h.state().sessions->changes(), timer->state.config, testkit::kMorning);
  }
  {
    // Capture gives up on another connection's lock quickly.
    auto a = h.state().capture_pool->get_connection();
    auto b = h.state().capture_pool->get_connection();
    a->execute("PRAGMA busy_timeout = 50");
    b->execute("PRAGMA busy_timeout = 50");
  }
  SQLite::Database other((h.app.dir / "activity.db").string(), SQLite::OPEN_READWRITE);
  other.exec("BEGIN IMMEDIATE");
  h.send(app_switch("com.apple.Terminal", "Terminal"));
  h.settle();
  h.advance(2'000);
  h.app.platform.set_idle_ms(300'000);
  run_idle_check(h.state(), h.app.platform);
  h.advance(60'000);
  h.app.platform.set_idle_ms(0);
  run_idle_check(h.state(), h.app.platform);
  ASSERT_TRUE(h.state().sessions->changes().waiting());
  other.exec("ROLLBACK");
  h.run_passes(1);
  EXPECT_FALSE(h.state().sessions->changes().waiting());

  const auto terminal = session_rows(h.state(), "app").back();
  ASSERT_EQ(terminal.app_name, "Terminal");
  const auto idle = testkit::idle_rows(h.state());
  ASSERT_EQ(idle.size(), 1u);
  EXPECT_EQ(idle[0].session_id, terminal.id);
  EXPECT_EQ(idle[0].start_time, terminal.start_time);
  auto conn = h.state().get_connection();
  auto st = conn->prepare("SELECT app_session_id FROM pomodoro_app_sessions");
  ASSERT_TRUE(st.executeStep());
  EXPECT_EQ(st.getColumn(0).getInt64(), terminal.id);
}

// Past its bound the queue keeps nothing more: a dropped change's row never
// exists, and the row it would have closed ends at its moment, never later.
TEST(BusyDatabase, PastItsBoundTheQueueClosesWhatItKnowsAtTheLastKnownMoment) {
  testkit::TestApp app;
  database::ChangeQueue queue(*app.state->capture_pool, 2);
  const auto open = [&](const std::string& name, int64_t at, std::optional<int64_t> closes) {
    database::Change change;
    change.at = at;
    change.opens = queue.next_id("app_sessions");
    if (closes) {
      change.closes.push_back(*closes);
      change.statements.push_back(services::activity_tracker::close_row(*closes, at, 1'000, "close: "));
    }
    change.statements.push_back({database::Write::StartAppSession,
                                 {name, name, at, std::string("2024-03-04"), nullptr, nullptr, *change.opens},
                                 "open: "});
    return change;
  };
  SQLite::Database other((app.dir / "activity.db").string(), SQLite::OPEN_READWRITE);
  other.exec("BEGIN IMMEDIATE");
  const auto a = open("A", 1'000, {});
  const auto b = open("B", 2'000, a.opens);
  const auto c = open("C", 3'000, b.opens);  // past the bound
  const auto d = open("D", 4'000, c.opens);
  EXPECT_TRUE(queue.keep(a));
  EXPECT_TRUE(queue.keep(b));
  EXPECT_FALSE(queue.keep(c));
  EXPECT_FALSE(queue.keep(d));
  EXPECT_FALSE(queue.write_waiting(true));
  other.exec("ROLLBACK");
  EXPECT_TRUE(queue.write_waiting(true));
  EXPECT_FALSE(queue.waiting());

  const auto rows = session_rows(*app.state);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].id, *a.opens);
  EXPECT_EQ(rows[0].end_time, 2'000);
  EXPECT_EQ(rows[1].app_name, "B");
  EXPECT_EQ(rows[1].end_time, 3'000);
  EXPECT_EQ(rows[1].duration_ms, 1'000);
}

// A change the database refuses inside a batch sends the batch through
// again change by change: its refusal was logged for the batch and once more
// alone.
TEST(BusyDatabase, ARefusedChangeInABatchIsLoggedOnceAndTheOthersAreWritten) {
  testkit::TestApp app;
  database::ChangeQueue queue(*app.state->capture_pool);
  const auto change = [&](database::Statement statement) {
    database::Change c;
    c.at = 1'000;
    c.target = "tamrix_lib::commands::tracker";
    c.statements.push_back(std::move(statement));
    return c;
  };
  const auto open = [&](const std::string& name) {
    return change({database::Write::StartAppSession,
                   {name, name, int64_t{1'000}, std::string("2024-03-04"), nullptr, nullptr,
                    queue.next_id("app_sessions")},
                   "open: "});
  };
  // No pomodoro session 999: its foreign key refuses the interval.
  const auto orphan = change(services::pomodoro_timer::insert_interval(
      queue.next_id("pomodoro_intervals"), 999, services::pomodoro_timer::IntervalType::Focus, 1, 1'500'000, 1'000));
  log::Capture logs("error");
  {
    database::ChangeQueue::WriteOnce held(queue);
    EXPECT_TRUE(queue.keep(open("A")));
    EXPECT_TRUE(queue.keep(orphan));
    EXPECT_TRUE(queue.keep(open("B")));
  }
  EXPECT_FALSE(queue.waiting());
  const auto lines = logs.lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("Failed to create interval: ") != std::string::npos; }),
            1)
      << ::testing::PrintToString(lines);
  EXPECT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
  const auto rows = session_rows(*app.state);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].app_name, "A");
  EXPECT_EQ(rows[1].app_name, "B");
}

}  // namespace
}  // namespace tamrix::event_loops

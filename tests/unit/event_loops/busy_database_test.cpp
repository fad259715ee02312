// A switch or a pomodoro phase change that meets a busy database: it used to
// be lost (the shared pool's 10 s wait, then the whole event dropped) or
// half done (the phase moved on, its interval rows never written).
#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>

#include "lib/app_state.h"
#include "services/pomodoro_timer/records.h"
#include "support/capture_harness.h"
#include "support/capture_rows.h"

namespace tamrix::event_loops {
namespace {

using testkit::app_switch;
using testkit::CaptureHarness;
using testkit::session_rows;

// A pomodoro whose focus phase has just run out: the next tick starts the break.
int64_t focus_ran_out(AppState& state) {
  auto timer = state.pomodoro_timer.write();
  timer->state.status = "running";
  timer->state.remainingSeconds = 0;
  timer->sessionId = *services::pomodoro_timer::insert_session_row(*state.pool, timer->state.config, 0).id;
  timer->focusIntervalSeq = 1;
  timer->currentIntervalId =
      services::pomodoro_timer::create_interval(*state.pool, *timer->sessionId,
                                                services::pomodoro_timer::IntervalType::Focus, 1, 1'500'000, 0);
  return *timer->currentIntervalId;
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

  EXPECT_EQ(h.state().activity_tracker.read()->current_app->name, "Chrome");
  EXPECT_TRUE(h.state().activity_tracker.read()->current_sub_session_id);
  EXPECT_EQ(h.state().pomodoro_timer.read()->state.status, "break");
  EXPECT_EQ(interval_rows(h.state()), (std::vector<std::string>{"focus#1 completed", "short_break#1 running"}));
  held.clear();
  EXPECT_EQ(session_rows(h.state(), "browser_tab").size(), 1u);
}

// The database's write lock held elsewhere longer than capture waits: the
// change is not written at all, memory stays with the rows, and the next
// attempt goes through.
TEST(BusyDatabase, AChangeThatCannotBeWrittenLeavesRowsAndStateAsTheyWere) {
  CaptureHarness h;
  h.start_tracker();
  h.send(app_switch("com.apple.TextEdit", "TextEdit"));
  h.settle();
  const int64_t focus = focus_ran_out(h.state());
  {
    // Both of capture's connections give up on a lock quickly.
    auto a = h.state().capture_pool->get_connection();
    auto b = h.state().capture_pool->get_connection();
    a->execute("PRAGMA busy_timeout = 50");
    b->execute("PRAGMA busy_timeout = 50");
  }
  SQLite::Database other((h.app.dir / "activity.db").string(), SQLite::OPEN_READWRITE);
  other.exec("BEGIN IMMEDIATE");

  h.advance(3'000);
  h.send(app_switch("com.google.Chrome", "Chrome", "Docs - Google Chrome", "https://docs.rs/"));
  h.settle();
  h.run_passes(1);
  {
    auto tracker = h.state().activity_tracker.read();
    EXPECT_EQ(tracker->current_app->name, "TextEdit");
    EXPECT_EQ(tracker->current_session_id, session_rows(h.state()).at(0).id);
    EXPECT_FALSE(tracker->current_sub_session_id);
    auto timer = h.state().pomodoro_timer.read();
    EXPECT_EQ(timer->state.status, "running");
    EXPECT_EQ(timer->state.remainingSeconds, 0u);
    EXPECT_EQ(timer->currentIntervalId, focus);
  }

  other.exec("ROLLBACK");
  EXPECT_EQ(session_rows(h.state()).size(), 1u);
  EXPECT_EQ(interval_rows(h.state()), (std::vector<std::string>{"focus#1 running"}));
  h.run_passes(1);
  h.send(app_switch("com.google.Chrome", "Chrome", "Docs - Google Chrome", "https://docs.rs/"));
  h.settle();
  const auto apps = session_rows(h.state(), "app");
  ASSERT_EQ(apps.size(), 2u);
  EXPECT_EQ(apps[0].duration_ms, 5'000);  // TextEdit stayed in front as far as the rows know
  EXPECT_EQ(session_rows(h.state(), "browser_tab").size(), 1u);
  EXPECT_EQ(h.state().pomodoro_timer.read()->state.status, "break");
  EXPECT_EQ(interval_rows(h.state()), (std::vector<std::string>{"focus#1 completed", "short_break#1 running"}));
}

}  // namespace
}  // namespace tamrix::event_loops

// Each observed change is one transaction: a switch with everything it
// ends, opens and flushes, and a polling pass.
#include <gtest/gtest.h>

#include "lib/app_state.h"
#include "services/pomodoro_timer/records.h"
#include "support/capture_harness.h"
#include "support/capture_rows.h"

namespace tamrix::event_loops {
namespace {

using testkit::app_switch;
using testkit::CaptureHarness;

size_t keystroke_rows(AppState& state) {
  size_t n = 0;
  for (const auto& e : testkit::event_rows(state)) n += e.type == "keystroke";
  return n;
}

void run_pomodoro(AppState& state) {
  {
    auto timer = state.pomodoro_timer.write();
    timer->state.status = "running";
    timer->state.remaining_seconds = 1200;
    timer->session_id =
        services::pomodoro_timer::insert_session_row(state.sessions->changes(), timer->state.config, testkit::kMorning);
  }
  ASSERT_TRUE(state.sessions->write_changes(true));
}

// A switch was up to five commits (the input flush, the switch, the
// pomodoro's link, the tab and the tab's link each their own), each paying
// for the report upkeep's writes on a year of rows.
TEST(OneCommit, EveryKindOfSwitchIsOneCommit) {
  struct Kind {
    const char* what;
    bool input, pomodoro;
    FocusEvent event;
    const char* sub_session;  // the row it opens beside the app's
  };
  const Kind kinds[] = {
      {"plain", false, false, app_switch("com.apple.Terminal", "Terminal", "zsh"), nullptr},
      {"with input pending", true, false, app_switch("com.apple.Terminal", "Terminal", "zsh"), nullptr},
      {"to a browser with an address", false, false,
       app_switch("org.mozilla.firefox", "Firefox", "Docs - Firefox", "https://docs.rs/a"), "browser_tab"},
      {"to an IDE with a project", false, false,
       app_switch("com.microsoft.VSCode", "Code", "main.rs \u2014 api \u2014 Visual Studio Code"), "project"},
      {"plain during a pomodoro", false, true, app_switch("com.apple.Terminal", "Terminal", "zsh"), nullptr},
      {"to a browser during a pomodoro", true, true,
       app_switch("org.mozilla.firefox", "Firefox", "Docs - Firefox", "https://docs.rs/a"), "browser_tab"},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.what);
    CaptureHarness h;
    h.start_tracker();
    h.send(app_switch("com.apple.TextEdit", "TextEdit", "notes.txt"));
    h.settle();
    if (kind.pomodoro) run_pomodoro(h.state());
    if (kind.input) h.app.platform.add_input(4, 1);
    h.advance(1000);

    const uint64_t before = CaptureHarness::commits();
    h.send(kind.event);
    h.settle();
    EXPECT_EQ(CaptureHarness::commits() - before, 1u);

    // And the rows are all there.
    EXPECT_EQ(testkit::session_rows(h.state(), "app").size(), 2u);
    if (kind.sub_session) EXPECT_EQ(testkit::session_rows(h.state(), kind.sub_session).size(), 1u);
    if (kind.input) EXPECT_EQ(keystroke_rows(h.state()), 1u);
    if (kind.pomodoro) {
      auto conn = h.state().get_connection();
      const auto links = conn->db().execAndGet("SELECT count(*) FROM pomodoro_app_sessions").getInt();
      EXPECT_EQ(links, kind.sub_session ? 2 : 1);  // the app now, and its tab
    }
  }
}

TEST(OneCommit, PollingPassIsOneCommit) {
  CaptureHarness h;
  h.start_tracker();
  h.send(app_switch("org.mozilla.firefox", "Firefox", "Docs - Firefox", "https://docs.rs/a"));
  h.settle();
  h.run_passes(9);  // up to the pass that keeps the open rows' ends
  h.app.platform.add_input(4, 1);
  const uint64_t before = CaptureHarness::commits();
  h.run_passes(1);
  EXPECT_EQ(CaptureHarness::commits() - before, 1u);
  EXPECT_EQ(keystroke_rows(h.state()), 1u);
}

}  // namespace
}  // namespace tamrix::event_loops

#include "services/activity_tracker/sessions.h"

#include <gtest/gtest.h>

#include "services/input_monitor/input_monitor.h"
#include "support/capture_rows.h"
#include "support/log.h"
#include "support/test_state.h"

namespace tamrix::services::activity_tracker {
namespace {

using testkit::event_rows;

class InputCounts : public ::testing::Test {
 protected:
  void SetUp() override {
    CurrentApp terminal;
    terminal.name = "Terminal";
    terminal.bundle_id = "com.apple.Terminal";
    app.state->sessions->arrange([&](auto parts) { parts.activity.current_app = terminal; });
  }

  // As capture records them: the settings read first, on their own.
  void record(uint64_t keystrokes, uint64_t clicks) {
    const auto counted = counted_input(*app.state->settings.read());
    app.state->sessions->record_input(counted, keystrokes, clicks, 0);
    app.state->sessions->write_changes(true);
  }

  void refuse(const std::string& type) {
    app.state->get_connection()->execute("CREATE TRIGGER refuse_" + type +
                                         " BEFORE INSERT ON activity_events WHEN NEW.type = '" + type +
                                         "' BEGIN SELECT RAISE(ABORT, 'refused " + type + "'); END");
  }

  testkit::TestApp app;
};

TEST_F(InputCounts, SettingsDecideWhichKindsAreWritten) {
  struct Case {
    bool keys_on, clicks_on;
    uint64_t keys, clicks;
    std::vector<std::string> rows;  // "type metadata"
  };
  const Case cases[] = {
      {true, true, 7, 0, {"keystroke {\"count\":7}"}},
      {true, true, 3, 2, {"keystroke {\"count\":3}", "mouse_click {\"count\":2}"}},
      {false, true, 5, 0, {}},
      {false, true, 5, 4, {"mouse_click {\"count\":4}"}},
      {true, false, 0, 9, {}},
  };
  for (const auto& c : cases) {
    app.state->get_connection()->execute("DELETE FROM activity_events");
    {
      auto settings = app.state->settings.write();
      settings->track_keystrokes = c.keys_on;
      settings->track_mouse_clicks = c.clicks_on;
    }
    record(c.keys, c.clicks);
    std::vector<std::string> got;
    for (const auto& e : event_rows(*app.state)) got.push_back(e.type + " " + e.metadata.value_or("NULL"));
    EXPECT_EQ(got, c.rows) << c.keys << "/" << c.clicks;
  }
}

// One kind's failed insert must neither stop the other kind nor leave the
// pooled connection inside the transaction.
TEST_F(InputCounts, OneFailedInsertStillCommitsTheOther) {
  for (const std::string refused : {"keystroke", "mouse_click"}) {
    app.state->get_connection()->execute("DELETE FROM activity_events");
    refuse(refused);
    log::Capture logs("error");
    EXPECT_NO_THROW(record(3, 2)) << refused;
    const auto events = event_rows(*app.state);
    ASSERT_EQ(events.size(), 1u) << refused;
    EXPECT_NE(events[0].type, refused);
    const std::string failure =
        refused == "keystroke" ? "Failed to insert keystroke batch: refused" : "Failed to insert click batch: refused";
    EXPECT_TRUE(logs.contains(failure)) << refused;
    EXPECT_EQ(logs.lines().size(), 1u) << refused;
    app.state->get_connection()->execute("DROP TRIGGER refuse_" + refused);
    // The next recording writes both kinds on its own transaction.
    record(1, 1);
    EXPECT_EQ(event_rows(*app.state).size(), 3u) << refused;
  }
}

TEST(CountingMonitor, DiscardingARunningMonitorStopsIt) {
  log::Capture logs("info");
  {
    input_monitor::CountingInputMonitor idle;
  }
  EXPECT_FALSE(logs.contains("Input monitor stopped"));
  {
    input_monitor::CountingInputMonitor running;
    running.running = true;
  }
  EXPECT_TRUE(logs.contains("INFO tamrix_lib::services::input_monitor: Input monitor stopped"));
}

}  // namespace
}  // namespace tamrix::services::activity_tracker

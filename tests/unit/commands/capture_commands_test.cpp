#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "commands/tracker/capture_commands.h"
#include "lib/app_state.h"
#include "services/browser_tracker/tracker.h"
#include "support/clock.h"
#include "support/log.h"
#include "support/capture_rows.h"
#include "support/test_state.h"

namespace tamrix::commands {
namespace {

TEST(TrackerCommands, StartStopAndStatusFollowTheTracker) {
  testkit::TestApp app;
  app.platform.set_front(platform::Application{"Terminal", "com.apple.Terminal", 5, {}});
  EXPECT_EQ(app.call("tracker_status").value(), false);
  EXPECT_EQ(app.call("tracker_get_current_app").value(), nullptr);
  EXPECT_EQ(app.call("tracker_start").value(), true);
  EXPECT_EQ(app.call("tracker_start").value(), true);  // a second start changes nothing
  EXPECT_EQ(app.call("tracker_status").value(), true);
  EXPECT_EQ(app.call("tracker_get_current_app").value(),
            Json::parse(R"({"name":"Terminal","bundleId":"com.apple.Terminal","pid":0})"));
  EXPECT_EQ(testkit::session_rows(*app.state).size(), 1u);

  EXPECT_EQ(app.call("tracker_stop").value(), true);
  EXPECT_EQ(app.call("tracker_status").value(), false);
  const auto events = testkit::event_rows(*app.state);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].type, "app_deactivated");
  // Stopping a stopped tracker writes nothing more.
  EXPECT_EQ(app.call("tracker_stop").value(), true);
  EXPECT_EQ(testkit::event_rows(*app.state).size(), 2u);
}

// Stopping ends the open tab and forgets the browser, running or not.
TEST(TrackerCommands, StopEndsTheBrowserTabEvenWhenNotTracking) {
  auto clock = std::make_shared<support::ManualClock>(1'700'000'000'000);
  support::set_clock(clock);
  testkit::TestApp app;
  for (const bool tracking : {true, false}) {
    if (tracking) app.call("tracker_start");
    app.state->sessions->arrange([&](auto parts) {
      services::browser_tracker::handle_domain_change(parts.browser, parts.changes, "com.google.Chrome", "Chrome",
                                                      "https://docs.rs/", "Docs");
    });
    clock->advance(1000);
    EXPECT_EQ(app.call("tracker_stop").value(), true);
    const auto browser = app.state->sessions->snapshot().browser;
    EXPECT_FALSE(browser.session_id || browser.current_tab || browser.bundle_id || browser.app_name) << tracking;
    EXPECT_FALSE(app.state->sessions->snapshot().activity.is_tracking);
  }
  const auto tabs = testkit::session_rows(*app.state, "browser_tab");
  ASSERT_EQ(tabs.size(), 2u);
  for (const auto& tab : tabs) EXPECT_EQ(tab.duration_ms, 1000);
  EXPECT_TRUE(testkit::event_rows(*app.state).empty());  // no application was in front
  support::set_clock(std::make_shared<support::SystemClock>());
}

// The background thread kept a raw pointer to the state and locked it every
// second after the state was gone.
TEST(TrackerCommands, BackgroundThreadEndsWithStopAndWithItsState) {
  log::Capture logs("info");
  {
    testkit::TestApp app;
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(app.call("tracker_start").value(), true);
      EXPECT_EQ(app.call("tracker_stop").value(), true);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));  // no stop waits out a sleep
    EXPECT_EQ(app.call("tracker_start").value(), true);
  }  // the state goes while its thread runs
  const auto lines = logs.lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "INFO tamrix_lib::commands::tracker: Background polling thread started"), 4);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "INFO tamrix_lib::commands::tracker: Background polling thread stopped"), 4);
}

TEST(InputCommands, DriveOnlyTheCountingFlag) {
  testkit::TestApp app;
  app.platform.set_permitted(false);
  EXPECT_EQ(app.call("input_status").value(), false);
  EXPECT_EQ(app.call("input_start").value(), true);  // set even without the permission
  EXPECT_EQ(app.call("input_status").value(), true);
  EXPECT_FALSE(app.platform.input_running());
  EXPECT_EQ(app.call("input_stop").value(), true);
  EXPECT_EQ(app.call("input_stop").value(), true);
  EXPECT_EQ(app.call("input_status").value(), false);
}

TEST(IconCommand, CachesThePngOnceUnderAFileNameThatStaysInTheFolder) {
  testkit::TestApp app;
  app.platform.set_icon("com.apple.Safari", {0x89, 'P', 'N', 'G'});
  const auto first = app.call("app_get_icon", {{"bundleId", "com.apple.Safari"}});
  ASSERT_TRUE(first.is_ok());
  EXPECT_EQ(first.value(), (app.state->icons_dir / "com.apple.Safari.png").string());
  EXPECT_EQ(testkit::read_text(app.state->icons_dir / "com.apple.Safari.png"), "\x89PNG");
  // A cached file is answered as it is, even after the source is gone.
  app.platform.set_icon("com.apple.Safari", {});
  EXPECT_EQ(app.call("app_get_icon", {{"bundleId", "com.apple.Safari"}}).value(), first.value());
  // Not installed: null, nothing written.
  EXPECT_EQ(app.call("app_get_icon", {{"bundleId", "com.example.none"}}).value(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(app.state->icons_dir / "com.example.none.png"));
  EXPECT_TRUE(app.call("app_get_icon", Json::object()).error().find("bundleId") != std::string::npos);

  struct Case {
    std::string bundle_id;
    std::optional<std::string> file;
  };
  const Case cases[] = {
      {"com.apple.Safari", "com.apple.Safari.png"},
      {"a/b:c\\d", "a_b_c_d.png"},
      {"../../etc/passwd", ".._.._etc_passwd.png"},
      {"caf\u00E9 app", "caf___app.png"},
      {"", ".png"},
      {".", std::nullopt},
      {"..", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(icon_file_name(c.bundle_id), c.file) << c.bundle_id;
  app.platform.set_icon("..", {1});
  EXPECT_EQ(app.call("app_get_icon", {{"bundleId", ".."}}).value(), nullptr);
}

}  // namespace
}  // namespace tamrix::commands

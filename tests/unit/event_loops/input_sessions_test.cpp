// Keys and clicks captured in front of a plain application, a browser tab
// and an IDE project: which session each batch belongs to, and that every
// report that counts them counts each once.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "lib/app_state.h"
#include "services/activity_tracker/sessions.h"
#include "support/capture_harness.h"
#include "support/capture_rows.h"
#include "support/eventually.h"

namespace tamrix::event_loops {
namespace {

using testkit::activated;
using testkit::event_rows;
using testkit::session_rows;

// Until the tracker has the application in front with its tab or project
// session: the focus observer opens that one after the switch is handled.
void wait_for_sub_session(testkit::CaptureHarness& h, const std::string& name) {
  const bool opened = testkit::eventually(
      [&] {
        const auto tracker = h.state().sessions->snapshot().activity;
        return tracker.current_app && tracker.current_app->name == name && tracker.current_sub_session_id;
      },
      std::chrono::seconds(10));
  if (!opened) FAIL() << name << " never had its sub-session";
}

// An application with neither tab nor project wrote its batches without a
// session: the timeline, which counts per session, showed a text editor's
// 10 keys as 0 while the dashboard counted them.
TEST(InputSessions, EveryBatchBelongsToTheSessionInFrontAndCountsOnce) {
  testkit::CaptureHarness h;
  auto& desk = h.app.platform;
  desk.set_front(platform::Application{"TextEdit", "com.apple.TextEdit", 1, {}});
  desk.set_title(1, "notes.txt");
  h.start_tracker();
  desk.add_input(10, 2);
  h.run_passes(1);

  h.advance(60'000);
  desk.set_title(2, "Pull requests - Google Chrome");
  desk.set_address(2, "https://github.com/acme/tamrix/pulls");
  h.post(activated("Google Chrome", "com.google.Chrome", 2));
  h.settle();
  wait_for_sub_session(h, "Google Chrome");
  desk.add_input(5, 1);
  h.run_passes(1);

  h.advance(60'000);
  desk.set_title(3, "main.rs \u2014 api \u2014 Visual Studio Code");
  h.post(activated("Code", "com.microsoft.VSCode", 3));
  h.settle();
  wait_for_sub_session(h, "Code");
  desk.add_input(7, 0);
  h.run_passes(1);
  h.advance(60'000);
  ASSERT_EQ(h.app.call("tracker_stop").value(), true);

  std::map<int64_t, std::string> sessions;  // id → "type sub_app or app name"
  for (const auto& s : session_rows(h.state()))
    sessions[s.id] = s.session_type + " " + s.sub_app.value_or(s.app_name);
  std::map<std::string, std::string> owner;  // "app type" → the session it names
  for (const auto& e : event_rows(h.state())) {
    if (e.type != "keystroke" && e.type != "mouse_click") continue;
    ASSERT_TRUE(e.session_id) << e.app_name << " " << e.type;
    owner[e.app_name + " " + e.type] = sessions[*e.session_id];
  }
  const std::map<std::string, std::string> expected = {
      {"TextEdit keystroke", "app TextEdit"},
      {"TextEdit mouse_click", "app TextEdit"},
      {"Google Chrome keystroke", "browser_tab github.com"},
      {"Google Chrome mouse_click", "browser_tab github.com"},
      {"Code keystroke", "project api"},
  };
  EXPECT_EQ(owner, expected);

  const std::string day = testkit::session_rows(h.state()).front().date;
  std::map<std::string, int64_t> timeline_keys;
  int64_t timeline_clicks = 0;
  const Json timeline = h.app.call("tracker_get_timeline", {{"startDate", day}, {"endDate", day}}).value();
  for (const auto& s : timeline) {
    timeline_keys[s["appName"]] += s["keystrokeCount"].get<int64_t>();
    timeline_clicks += s["clickCount"].get<int64_t>();
  }
  EXPECT_EQ(timeline_keys, (std::map<std::string, int64_t>{{"Code", 7}, {"Google Chrome", 5}, {"TextEdit", 10}}));
  EXPECT_EQ(timeline_clicks, 3);

  const Json summary = h.app.call("tracker_get_daily_summary", {{"date", day}}).value();
  EXPECT_EQ(summary["totalKeystrokes"], 22);
  EXPECT_EQ(summary["totalClicks"], 3);
  const auto exported = h.app.call("export_for_llm", {{"startDate", day}, {"endDate", day}, {"format", "json"}});
  ASSERT_TRUE(exported.is_ok()) << exported.error();
  const Json document = Json::parse(exported.value().get<std::string>());
  EXPECT_EQ(document["summary"]["totalKeystrokes"], 22);
  EXPECT_EQ(document["summary"]["totalClicks"], 3);
}

// The counts flushed at a switch were stamped when the flush ran, after the
// switch's own moment (later still when the event waited in the queues):
// anything placing counts by time gave them to the next application.
TEST(InputSessions, CountsFlushedAtASwitchAreStampedInsideTheSessionLeft) {
  testkit::CaptureHarness h(testkit::kMorning, [](testkit::FakePlatform& desk) {
    desk.set_front(platform::Application{"TextEdit", "com.apple.TextEdit", 1, {}});
  });
  auto& desk = h.app.platform;
  h.state().sessions->start(services::activity_tracker::get_running_apps(h.app.platform));
  h.settle();  // the application in front at the start is capture's first event
  struct Case {
    const char* app;
    const char* bundle;
    int64_t late_ms;  // how long the switch waited before it was handled
  };
  const Case cases[] = {{"Code", "com.microsoft.VSCode", 0}, {"TextEdit", "com.apple.TextEdit", 700}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.app);
    h.advance(10'000);
    desk.add_input(4, 1);
    auto e = testkit::app_switch(c.bundle, c.app);
    e.at_ms = h.clock->now_ms() - c.late_ms;
    h.send(e);
    h.settle();
  }
  h.advance(10'000);
  ASSERT_EQ(h.app.call("tracker_stop").value(), true);
  std::map<int64_t, testkit::SessionRow> sessions;
  for (auto& s : session_rows(h.state(), "app")) sessions[s.id] = s;
  int counted = 0;
  for (const auto& e : event_rows(h.state())) {
    if (e.type != "keystroke" && e.type != "mouse_click") continue;
    ++counted;
    ASSERT_TRUE(e.session_id);
    const auto& s = sessions.at(*e.session_id);
    EXPECT_EQ(e.app_name, s.app_name);
    EXPECT_GE(e.timestamp, s.start_time) << e.app_name;
    EXPECT_LT(e.timestamp, *s.end_time) << e.app_name;
  }
  EXPECT_EQ(counted, 4);
}

}  // namespace
}  // namespace tamrix::event_loops

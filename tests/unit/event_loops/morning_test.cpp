// A scripted morning on the fake desktop, through the observer, the capture
// threads and the capture commands: what the database and the commands hold
// afterwards.
#include <gtest/gtest.h>

#include "lib/app_state.h"
#include "services/activity_tracker/sessions.h"
#include "support/capture_harness.h"
#include "support/capture_rows.h"
#include "support/git_home.h"

namespace tamrix::event_loops {
namespace {

using platform::Change;
using testkit::activated;
using testkit::event_rows;
using testkit::session_rows;

TEST(Morning, SessionsTabsProjectEventsCountsAndIdleAreRecorded) {
  testkit::GitHome home;
  const auto repo = home.repository("Projects/api");
  // The desktop is set before capture starts, which reads it at once.
  testkit::CaptureHarness h(testkit::kMorning, [](testkit::FakePlatform& desk) {
    desk.set_front(platform::Application{"Terminal", "com.apple.Terminal", 1, {}});
    desk.set_title(1, "zsh");
  });
  auto& desk = h.app.platform;
  h.settle();
  {
    // As the program starts it: the front application's session is the one
    // capture's first event opened.
    h.state().sessions->start(services::activity_tracker::get_running_apps(desk));
  }

  // 08:00 Terminal: typing, recorded by the next pass.
  desk.add_input(50, 5);
  h.run_passes(1);
  h.advance(600'000);

  // 08:10 Mail, then the browser on two domains.
  h.post(activated("Mail", "com.apple.mail", 2));
  h.post(activated("Mail", "com.apple.mail", 2));  // activated twice: a new session each time
  h.settle();
  h.advance(300'000);
  desk.set_title(3, "std - Rust - Google Chrome");
  desk.set_address(3, "https://doc.rust-lang.org/std/");
  h.post(activated("Google Chrome", "com.google.Chrome", 3));
  h.settle();
  h.advance(120'000);
  desk.set_title(3, "Hacker News - Google Chrome");
  desk.set_address(3, "https://news.ycombinator.com/");
  h.post({Change::Kind::AddressChanged, {}, {}});
  h.settle();
  h.advance(60'000);

  // 08:18 the IDE on a project, then five minutes away from the keyboard.
  desk.set_title(4, "main.rs \u2014 api \u2014 Visual Studio Code");
  h.post(activated("Code", "com.microsoft.VSCode", 4));
  h.settle();
  desk.add_input(120, 0);
  h.run_passes(1);
  desk.set_idle_ms(300'000);
  h.run_passes(5);
  ASSERT_TRUE(*h.state().is_idle.read());
  h.advance(300'000);
  desk.set_idle_ms(0);
  h.run_passes(5);

  const auto apps = session_rows(h.state(), "app");
  ASSERT_EQ(apps.size(), 5u);
  EXPECT_EQ(apps[0].app_name, "Terminal");
  EXPECT_EQ(apps[0].duration_ms, 601'000);
  EXPECT_EQ(apps[1].app_name, "Mail");
  EXPECT_EQ(apps[1].duration_ms, 0);
  EXPECT_EQ(apps[2].duration_ms, 300'000);
  EXPECT_EQ(apps[3].app_name, "Google Chrome");
  EXPECT_EQ(apps[3].duration_ms, 180'000);
  EXPECT_EQ(apps[4].app_name, "Code");
  EXPECT_EQ(apps[4].date, "2024-03-04");

  const auto tabs = session_rows(h.state(), "browser_tab");
  ASSERT_EQ(tabs.size(), 2u);
  EXPECT_EQ(tabs[0].sub_app, "doc.rust-lang.org");
  EXPECT_EQ(tabs[0].duration_ms, 120'000);
  EXPECT_EQ(tabs[1].sub_app, "news.ycombinator.com");
  EXPECT_EQ(tabs[1].duration_ms, 60'000);

  const auto projects = session_rows(h.state(), "project");
  ASSERT_EQ(projects.size(), 1u);
  EXPECT_EQ(projects[0].sub_app, "api");
  EXPECT_EQ(Json::parse(*projects[0].sub_app_context)["projectPath"], repo.string());

  int activated_events = 0, deactivated_events = 0;
  std::vector<std::pair<std::string, std::string>> counts;
  for (const auto& e : event_rows(h.state())) {
    if (e.type == "app_activated") ++activated_events;
    if (e.type == "app_deactivated") ++deactivated_events;
    if (e.type == "keystroke" || e.type == "mouse_click") counts.emplace_back(e.app_name + " " + e.type, *e.metadata);
  }
  EXPECT_EQ(activated_events, 5);
  EXPECT_EQ(deactivated_events, 4);
  const std::vector<std::pair<std::string, std::string>> expected_counts = {
      {"Terminal keystroke", R"({"count":50})"}, {"Terminal mouse_click", R"({"count":5})"},
      {"Code keystroke", R"({"count":120})"}};
  EXPECT_EQ(counts, expected_counts);
  EXPECT_EQ(event_rows(h.state()).back().session_id, projects[0].id);  // typed in the project

  const auto idle = testkit::idle_rows(h.state());
  ASSERT_EQ(idle.size(), 1u);
  EXPECT_EQ(idle[0].session_id, projects[0].id);
  EXPECT_GE(*idle[0].duration_ms, 300'000);

  EXPECT_EQ(h.app.call("tracker_status").value(), true);
  EXPECT_EQ(h.app.call("tracker_get_current_app").value(),
            Json::parse(R"({"name":"Code","bundleId":"com.microsoft.VSCode","pid":0,)"
                        R"("windowTitle":"main.rs \u2014 api \u2014 Visual Studio Code"})"));
  EXPECT_EQ(h.app.call("tracker_stop").value(), true);
  EXPECT_EQ(h.app.call("tracker_status").value(), false);
  EXPECT_EQ(h.app.call("tracker_get_current_app").value(), nullptr);
  EXPECT_GE(*session_rows(h.state(), "app").back().duration_ms, 300'000);
}

}  // namespace
}  // namespace tamrix::event_loops

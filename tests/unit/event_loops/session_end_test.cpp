// When sessions end without a successor: the program asked to end, this
// program's own window or another ignored application in front, nothing in
// front. Each must close what is open at that moment and credit nothing
// after it; a return starts new sessions.
#include <gtest/gtest.h>

#include "event_loops/capture_end.h"
#include "lib/app_state.h"
#include "support/capture_harness.h"
#include "support/capture_rows.h"

namespace tamrix::event_loops {
namespace {

using testkit::app_switch;
using testkit::CaptureHarness;
using testkit::event_rows;
using testkit::session_rows;

constexpr const char* kIde = "com.microsoft.VSCode";
constexpr const char* kProjectTitle = "main.rs \u2014 api \u2014 Visual Studio Code";

std::vector<std::string> event_types(AppState& state) {
  std::vector<std::string> out;
  for (const auto& e : event_rows(state)) out.push_back(e.type + " " + e.app_name);
  return out;
}

// A logout's SIGTERM reaches end_capture (through the shell's signal
// source); what it closes must equal the wall time of each session.
TEST(SessionEnd, EndRequestClosesEverySessionAtTheCurrentTime) {
  struct Case {
    const char* what;
    event_loops::FocusEvent front;
    const char* sub_type;
  };
  const Case cases[] = {
      {"IDE with a project", app_switch(kIde, "Code", kProjectTitle), "project"},
      {"browser with a tab", app_switch("com.google.Chrome", "Chrome", "Docs - Google Chrome", "https://docs.rs/"),
       "browser_tab"},
  };
  for (const auto& c : cases) {
    CaptureHarness h;
    h.start_tracker();
    h.send(c.front);
    h.settle();
    h.app.platform.add_input(3, 1);
    h.advance(7'000);
    end_capture(h.state(), *h.baselines);

    const auto app = session_rows(h.state(), "app");
    ASSERT_EQ(app.size(), 1u) << c.what;
    EXPECT_EQ(app[0].duration_ms, 7'000) << c.what;
    const auto sub = session_rows(h.state(), c.sub_type);
    ASSERT_EQ(sub.size(), 1u) << c.what;
    EXPECT_EQ(sub[0].duration_ms, 7'000) << c.what;
    const std::string name = c.front.app_name;
    EXPECT_EQ(event_types(h.state()),
              (std::vector<std::string>{"app_activated " + name, "keystroke " + name, "mouse_click " + name,
                                        "app_deactivated " + name}))
        << c.what;
    EXPECT_EQ(event_rows(h.state()).back().session_id, sub[0].id) << c.what;
    EXPECT_FALSE(h.state().sessions->snapshot().activity.current_app) << c.what;
    EXPECT_TRUE(*h.state().shutdown_flag) << c.what;  // the capture threads take no further change
  }
}

// Thirty minutes in this program's window used to be credited to the
// project: the IDE's return extended the old project row.
TEST(SessionEnd, IgnoredApplicationInFrontEndsTheProjectSoAReturnStartsANewOne) {
  struct Case {
    const char* what;
    std::optional<event_loops::FocusEvent> arrival;  // none: the main window's focus alone, seen by the loop
  };
  const Case cases[] = {
      {"the program's main window", app_switch("com.tamrix.app", "Tamrix", "Tamrix")},
      {"a system process", app_switch("com.apple.Spotlight", "Spotlight")},
      {"the main window's focus without an activation", std::nullopt},
  };
  for (const auto& c : cases) {
    CaptureHarness h;
    h.start_tracker();
    h.send(app_switch(kIde, "Code", kProjectTitle));
    h.settle();
    h.advance(120'000);
    if (c.arrival) {
      h.send(*c.arrival);
      h.settle();
    } else {
      h.caches.current_app.set({"com.tamrix.app", "Tamrix", 0});
      h.advance(-1'000);  // the pass runs after its one-second sleep
      h.run_passes(1);
    }
    h.advance(30 * 60'000);
    h.run_passes(10);  // a limit step would extend whatever is still open
    h.send(app_switch(kIde, "Code", kProjectTitle));
    h.settle();

    const auto projects = session_rows(h.state(), "project");
    ASSERT_EQ(projects.size(), 2u) << c.what;
    EXPECT_EQ(projects[0].duration_ms, 120'000) << c.what;
    EXPECT_EQ(projects[1].start_time, h.clock->now_ms()) << c.what;
    EXPECT_EQ(session_rows(h.state(), "app").at(0).duration_ms, 120'000) << c.what;
    EXPECT_EQ(h.state().sessions->snapshot().activity.current_sub_session_id, projects[1].id) << c.what;
  }
}

TEST(SessionEnd, NothingInFrontClosesTheSessionAndCreditsNothing) {
  CaptureHarness h;
  h.start_tracker();
  h.send(app_switch("com.google.Chrome", "Chrome", "Docs - Google Chrome", "https://docs.rs/"));
  h.settle();
  h.advance(5'000);
  event_loops::FocusEvent none;
  none.kind = FocusEventKind::NothingInFront;
  h.send(none);
  h.settle();
  h.app.platform.add_input(40, 2);  // typed into nothing
  h.run_passes(20);
  h.send(app_switch("com.google.Chrome", "Chrome", "Docs - Google Chrome", "https://docs.rs/"));
  h.settle();

  const auto apps = session_rows(h.state(), "app");
  ASSERT_EQ(apps.size(), 2u);
  EXPECT_EQ(apps[0].duration_ms, 5'000);
  EXPECT_EQ(apps[1].start_time, h.clock->now_ms());
  const auto tabs = session_rows(h.state(), "browser_tab");
  ASSERT_EQ(tabs.size(), 2u);
  EXPECT_EQ(tabs[0].duration_ms, 5'000);
  for (const auto& e : event_rows(h.state())) EXPECT_NE(e.type, "keystroke");
  for (const auto& e : h.app.shell.emitted()) EXPECT_NE(e.event, "app:activated");
}

// Closes of "every project row still at 0 ms" took in a row closed the
// moment it opened (the IDE in front for less than a millisecond): the
// minute in TextEdit went to project alpha at the IDE's return and again at
// the end.
TEST(SessionEnd, AProjectClosedTheMomentItOpenedTakesNoLaterTime) {
  CaptureHarness h;
  h.start_tracker();
  h.send(app_switch(kIde, "Code", "main.rs \u2014 alpha \u2014 Visual Studio Code"));
  h.send(app_switch("com.apple.TextEdit", "TextEdit"));  // in the same millisecond
  h.settle();
  h.advance(60'000);
  h.send(app_switch(kIde, "Code", "lib.rs \u2014 beta \u2014 Visual Studio Code"));
  h.settle();
  h.advance(5'000);
  end_capture(h.state(), *h.baselines);

  const auto projects = session_rows(h.state(), "project");
  ASSERT_EQ(projects.size(), 2u);
  EXPECT_EQ(projects[0].sub_app, "alpha");
  EXPECT_EQ(projects[0].duration_ms, 0);
  EXPECT_EQ(projects[1].sub_app, "beta");
  EXPECT_EQ(projects[1].duration_ms, 5'000);
}

// The application in front when capture starts used to get no project or
// tab session until its title changed.
TEST(SessionEnd, FrontApplicationAtStartIsHandledAsJustFocused) {
  CaptureHarness h(testkit::kMorning, [](testkit::FakePlatform& desk) {
    desk.set_front(platform::Application{"Code", kIde, 4, {}});
    desk.set_title(4, kProjectTitle);
  });
  h.settle();
  EXPECT_EQ(session_rows(h.state(), "app").size(), 1u);
  const auto projects = session_rows(h.state(), "project");
  ASSERT_EQ(projects.size(), 1u);
  EXPECT_EQ(projects[0].sub_app, "api");
  EXPECT_EQ(projects[0].start_time, testkit::kMorning);
}

}  // namespace
}  // namespace tamrix::event_loops

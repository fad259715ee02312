// Titles, addresses and names come from other programs. Whatever they hold,
// they are stored as received (invalid UTF-8 replaced), travel as JSON data
// and never stop the capture threads.
#include <gtest/gtest.h>

#include "lib/app_state.h"
#include "support/capture_harness.h"
#include "support/capture_rows.h"
#include "support/git_home.h"

namespace tamrix::event_loops {
namespace {

using platform::Change;

TEST(UntrustedText, HostileTitlesTravelTheWholeRoadAsData) {
  testkit::GitHome home;
  home.repository("x");  // what a crafted project name would aim at
  const std::string megabyte(1 << 20, 'A');
  struct Case {
    std::string name;
    std::string app_name, bundle_id;
    std::string title;
    std::optional<std::string> url;
    std::string stored_title;              // as the page receives it
    std::optional<std::string> sub_app;    // of the tab or project row written
  };
  const Case cases[] = {
      {"invalid UTF-8", "Ed\xFF", "com.example.ed", "caf\xC3 \xF0\x9F", {}, "caf\uFFFD \uFFFD", {}},
      {"a megabyte", "Chrome", "com.google.Chrome", megabyte + " - Google Chrome", {}, megabyte + " - Google Chrome",
       megabyte},
      {"SQL", "Chrome", "com.google.Chrome", "x'); DROP TABLE app_sessions;-- - Google Chrome",
       "https://evil.example/?q=');DROP TABLE activity_events;--", "x'); DROP TABLE app_sessions;-- - Google Chrome",
       "evil.example"},
      {"script and quotes", "Code", "com.microsoft.VSCode",
       "<script>alert(\"\\\"x\")</script> \u2014 proj \u2014 Visual Studio Code", {},
       "<script>alert(\"\\\"x\")</script> \u2014 proj \u2014 Visual Studio Code", "proj"},
      {"path in the project name", "Code", "com.microsoft.VSCode", "a \u2014 ../../x \u2014 Code", {},
       "a \u2014 ../../x \u2014 Code", "../../x"},
      {"control characters", "Chrome", "com.google.Chrome", std::string("Tab\x01\x1b[31m\0red", 13) + " - Google Chrome",
       {}, std::string("Tab\x01\x1b[31m\0red", 13) + " - Google Chrome", "Tab[31mred"},
  };

  testkit::CaptureHarness h;
  h.start_tracker();
  int64_t pid = 10;
  for (const auto& c : cases) {
    ++pid;
    h.app.platform.set_title(pid, c.title);
    h.app.platform.set_address(pid, c.url);
    h.post({Change::Kind::AppActivated, {c.app_name, c.bundle_id, pid, {}}, {}});
    h.settle();
    const auto pushes = h.app.shell.emitted();
    ASSERT_FALSE(pushes.empty()) << c.name;
    const auto& last_focus = [&]() -> const Json& {
      for (auto it = pushes.rbegin(); it != pushes.rend(); ++it)
        if (it->event == "activity:focus-changed") return it->payload;
      throw std::runtime_error("no focus push");
    }();
    EXPECT_EQ(last_focus["windowTitle"], c.stored_title) << c.name;
    EXPECT_NO_THROW(support::to_json_text(last_focus)) << c.name;

    const auto rows = testkit::session_rows(h.state());
    const auto& last = rows.back();
    if (c.sub_app) {
      EXPECT_EQ(last.sub_app, c.sub_app) << c.name;
      EXPECT_TRUE(support::parse_strict(*last.sub_app_context).value) << c.name;
    }
    if (last.session_type == "project") {
      const auto context = Json::parse(*last.sub_app_context);
      EXPECT_EQ(context["windowTitle"], c.stored_title) << c.name;
      EXPECT_EQ(context["projectPath"], nullptr) << c.name;  // never looked up outside the search folders
    }
  }
  // The threads still work and no statement was changed by a title.
  h.post({Change::Kind::AppActivated, {"Terminal", "com.apple.Terminal", 99, {}}, {}});
  h.settle();
  EXPECT_EQ(testkit::session_rows(h.state(), "app").back().app_name, "Terminal");
  EXPECT_EQ(testkit::session_rows(h.state(), "app").front().app_name, "Ed\uFFFD");
  EXPECT_FALSE(testkit::event_rows(h.state()).empty());
}

}  // namespace
}  // namespace tamrix::event_loops

// A change that closes one row and opens the next does it at one moment.
// The closes of tab and project rows read the clock again, so on a real
// clock the old row ran a millisecond into the new one (the crash soak found
// two rows of one tracker overlapping).
#include <gtest/gtest.h>

#include <atomic>

#include "services/activity_tracker/sessions.h"
#include "services/browser_tracker/tracker.h"
#include "services/project_tracker/tracker.h"
#include "support/capture_rows.h"
#include "support/clock.h"
#include "support/test_state.h"

namespace tamrix::services {
namespace {

// Moves on a millisecond every time it is read.
class TickingClock final : public support::Clock {
 public:
  int64_t now_ms() const override { return now_++; }
  int64_t monotonic_ms() const override { return now_; }

 private:
  mutable std::atomic<int64_t> now_{1'700'000'000'000};
};

TEST(SubSessionMoments, EachRowEndsWhereTheNextBegins) {
  support::set_clock(std::make_shared<TickingClock>());
  testkit::TestApp app;
  app.written([](auto& pool) {
    browser_tracker::BrowserTracker tabs;
    for (const char* url : {"https://a.example/", "https://b.example/"})
      browser_tracker::handle_domain_change(tabs, pool, "com.google.Chrome", "Chrome", url, "Page");
    browser_tracker::end_browser_session(tabs, pool);

    activity_tracker::ActivityTracker tracker;
    tracker.is_tracking = true;
    activity_tracker::switch_app_session(tracker, pool, {"Code", "com.microsoft.VSCode", 0, {}, {}});
    project_tracker::ProjectTracker projects;
    const project_tracker::ProjectFocus p{"com.microsoft.VSCode", "Code", "p", "x — p"};
    project_tracker::handle_project_change(projects, pool, p, {});
    project_tracker::handle_project_change(projects, pool, {p.bundle_id, p.app_name, "q", "x — q"}, {});
    tracker.current_sub_session_id = projects.session_id;
    activity_tracker::switch_app_session(tracker, pool, {"TextEdit", "com.apple.TextEdit", 0, {}, {}});
  });
  support::set_clock(std::make_shared<support::SystemClock>());

  const auto tab_rows = testkit::session_rows(*app.state, "browser_tab");
  const auto project_rows = testkit::session_rows(*app.state, "project");
  const auto app_rows = testkit::session_rows(*app.state, "app");
  ASSERT_EQ(tab_rows.size(), 2u);
  ASSERT_EQ(project_rows.size(), 2u);
  ASSERT_EQ(app_rows.size(), 2u);
  EXPECT_EQ(tab_rows[0].end_time, tab_rows[1].start_time);
  EXPECT_EQ(project_rows[0].end_time, project_rows[1].start_time);
  // The switch ends the application's project where the next application begins.
  EXPECT_EQ(project_rows[1].end_time, app_rows[1].start_time);
  EXPECT_EQ(app_rows[0].end_time, app_rows[1].start_time);
}

}  // namespace
}  // namespace tamrix::services

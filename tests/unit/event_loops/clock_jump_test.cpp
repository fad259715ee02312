// The wall clock moving during capture while the time that passes does not
// (a resume from sleep, a clock set by hand or by a time server), through
// the real capture threads.
#include <gtest/gtest.h>

#include "lib/app_state.h"
#include "services/activity_tracker/sessions.h"
#include "support/capture_harness.h"
#include "support/capture_rows.h"

namespace tamrix::event_loops {
namespace {

using testkit::activated;

// Moved an hour on, the application in front was credited 3,603 s for 58 s
// of use; moved an hour back, rows were stored with start = end.
TEST(ClockJumps, OnlyTheTimeInFrontIsCreditedWhicheverWayTheClockMoves) {
  for (const int64_t jump : {3'600'000, -3'600'000}) {
    SCOPED_TRACE(jump);
    // Capture's start as in the program: the application in front is its
    // first event.
    testkit::CaptureHarness h(testkit::kMorning, [](testkit::FakePlatform& desk) {
      desk.set_front(platform::Application{"TextEdit", "com.apple.TextEdit", 1, {}});
      desk.set_title(1, "notes.txt");
    });
    h.state().sessions->start(services::activity_tracker::get_running_apps(h.app.platform));
    h.settle();
    const int64_t t0 = h.clock->now_ms();
    h.advance(20'000);
    // Handled only after the observer has looked at the clock.
    h.post({platform::Change::Kind::TitleChanged, {}, std::string("notes 2.txt")});
    h.settle();
    h.clock->set_now(h.clock->now_ms() + jump);
    // As the desktop layer does the moment the clock is set.
    h.app.platform.interrupt_wait();
    const int64_t resumed = h.clock->now_ms();
    // The observer's next look splits the session: what was open ends, and
    // the same application starts again.
    h.expect_observer_events(2);
    h.settle();
    ASSERT_EQ(h.state().sessions->snapshot().activity.session_start, resumed);
    h.advance(10'000);
    // Settled, not only shown as in front: the tracker shows the switch
    // before it is written, and rows read then missed it.
    h.post(activated("Code", "com.microsoft.VSCode", 3));
    h.settle();
    h.advance(5'000);
    ASSERT_EQ(h.app.call("tracker_stop").value(), true);

    struct Expected {
      std::string app;
      int64_t start, duration;
    };
    const Expected expected[] = {
        {"TextEdit", t0, 20'000}, {"TextEdit", resumed, 10'000}, {"Code", resumed + 10'000, 5'000}};
    const auto rows = testkit::session_rows(h.state(), "app");
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].app_name, expected[i].app) << i;
      EXPECT_EQ(rows[i].start_time, expected[i].start) << i;
      EXPECT_EQ(rows[i].duration_ms, expected[i].duration) << i;
      EXPECT_EQ(rows[i].end_time, expected[i].start + expected[i].duration) << i;
    }
  }
}

}  // namespace
}  // namespace tamrix::event_loops

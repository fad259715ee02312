// gtest first: Xlib defines None, Bool and Status as macros.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "event_loops/app_observer.h"
#include "event_loops/capture_startup.h"
#include "event_loops/focus_events.h"
#include "lib/app_state.h"
#include "platform/linux/linux_platform.h"
#include "program.h"
#include "services/activity_tracker/sessions.h"
#include "support/temp_dir.h"
#include "support/test_state.h"
#include "capture_threads.h"
#include "x_client.h"

namespace tamrix::platform::linux {
namespace {

using namespace std::chrono_literals;

int64_t query_int(AppState& state, const std::string& sql) {
  auto conn = state.get_connection();
  SQLite::Statement statement(conn->db(), sql);
  return statement.executeStep() && !statement.getColumn(0).isNull() ? statement.getColumn(0).getInt64() : 0;
}

// The real capture threads over the real X11 layer: what the desktop does
// ends up in activity.db. The polling loop's passes are sped up tenfold.
class CaptureRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testkit::have_display()) GTEST_SKIP() << "needs an X display: run scripts/test-desktop.sh";
    x.emplace();
    x->clear_root();
    app.emplace();
    app->state->settings.write()->idle_timeout_ms = 1500;
    // As in the program: the platform exists from the start, capture starts later.
    platform.emplace(nullptr, TAMRIX_ADDRESS_READER);
  }

  void start_capture() { capture.start(*app, *platform); }

  void TearDown() override {
    if (platform) capture.stop(*app, *platform);
  }

  int64_t count(const std::string& sql) { return query_int(*app->state, sql); }

  std::optional<testkit::XClient> x;
  std::optional<testkit::TestApp> app;
  std::optional<LinuxPlatform> platform;
  testkit::CaptureThreads capture;
};

TEST_F(CaptureRoadTest, ActivationsTitlesInputAndIdlenessReachTheDatabase) {
  // A loaded machine may leave the steps below longer apart than the short
  // timeout, and a switch after that long without input is rightly idle:
  // the timeout is short only for the stretch away.
  app->state->settings.write()->idle_timeout_ms = 600'000;
  start_capture();
  const Window code = x->create_window({"code", "Code", 40002, "main.cpp - alpha - Visual Studio Code"});
  const Window editor = x->create_window({"probe-editor", "ProbeEditor", 40001, "notes.txt"});
  x->set_client_lists({code, editor});

  // One session per activated window's application.
  x->set_active(code);
  ASSERT_TRUE(testkit::eventually(
      [&] { return count("SELECT COUNT(*) FROM app_sessions WHERE bundle_id = 'com.microsoft.VSCode' AND session_type = 'app'") == 1; },
      10s));
  // Keys and clicks sent while it is in front are written for it at the switch.
  x->press_keys(5);
  x->click(1, 2);
  std::this_thread::sleep_for(300ms);
  x->set_active(editor);
  ASSERT_TRUE(testkit::eventually(
      [&] { return count("SELECT COUNT(*) FROM app_sessions WHERE bundle_id = 'tamrix-probe-editor'") == 1; }, 10s));
  EXPECT_TRUE(testkit::eventually([&] {
    return count("SELECT SUM(json_extract(metadata, '$.count')) FROM activity_events WHERE type = 'keystroke' AND "
                 "bundle_id = 'com.microsoft.VSCode'") == 5 &&
           count("SELECT SUM(json_extract(metadata, '$.count')) FROM activity_events WHERE type = 'mouse_click' AND "
                 "bundle_id = 'com.microsoft.VSCode'") == 2;
  }));
  EXPECT_EQ(count("SELECT COUNT(*) FROM app_sessions WHERE bundle_id = 'com.microsoft.VSCode' AND session_type = 'app' "
                  "AND end_time IS NOT NULL"),
            1);

  // A title change in the IDE switches its project session.
  x->set_active(code);
  ASSERT_TRUE(testkit::eventually(
      [&] { return count("SELECT COUNT(*) FROM app_sessions WHERE session_type = 'project' AND sub_app = 'alpha'") >= 1; },
      10s));
  x->set_title(code, "lib.rs - beta - Visual Studio Code");
  EXPECT_TRUE(testkit::eventually(
      [&] { return count("SELECT COUNT(*) FROM app_sessions WHERE session_type = 'project' AND sub_app = 'beta'") == 1; },
      10s));

  // Away longer than the idle timeout, then back: one idle period.
  app->state->settings.write()->idle_timeout_ms = 1500;
  std::this_thread::sleep_for(2500ms);
  ASSERT_TRUE(testkit::eventually([&] { return *app->state->is_idle.read(); }, 5s));
  x->press_keys(1);
  EXPECT_TRUE(testkit::eventually([&] { return count("SELECT COUNT(*) FROM session_idle_periods") == 1; }, 10s));
  EXPECT_GE(count("SELECT MIN(duration_ms) FROM session_idle_periods"), 1500);
}

// Activated after the program started but before capture did: the
// application in front used to get a session from the tracker's start and
// a second one (3 ms later) from the activation, and no project session
// until its title changed.
TEST_F(CaptureRoadTest, TheApplicationInFrontAtStartGetsOneSessionWithItsProject) {
  const Window code = x->create_window({"code", "Code", 40002, "main.cpp - alpha - Visual Studio Code"});
  x->set_client_lists({code});
  x->set_active(code);
  start_capture();
  ASSERT_TRUE(testkit::eventually(
      [&] { return count("SELECT COUNT(*) FROM app_sessions WHERE session_type = 'project' AND sub_app = 'alpha'") == 1; },
      10s));
  std::this_thread::sleep_for(1s);  // a late second activation would show by now
  EXPECT_EQ(count("SELECT COUNT(*) FROM app_sessions WHERE session_type = 'app'"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM activity_events WHERE type = 'app_activated'"), 1);
}

// Capture read the front window during a window manager's momentary None,
// and the watch, which had noted the window before, took its return for no
// change: nothing was recorded until another application came forward.
TEST_F(CaptureRoadTest, AFrontWindowBackFromAMomentaryNoneAtStartIsRecorded) {
  const Window editor = x->create_window({"zzapp", "Zzapp", 40004, "notes.txt"});
  x->set_client_lists({editor});
  x->set_active(editor);
  platform.emplace(nullptr, TAMRIX_ADDRESS_READER);  // notes the editor in front
  x->set_active(None);
  start_capture();
  std::this_thread::sleep_for(300ms);  // the seed has read nothing by now
  x->set_active(editor);
  EXPECT_TRUE(testkit::eventually([&] { return count("SELECT COUNT(*) FROM app_sessions") == 1; }, 10s));
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(count("SELECT COUNT(*) FROM app_sessions"), 1);
}

// Nothing in front closes the session; a None as short as a window
// manager's hand-over between two windows does not split it.
TEST_F(CaptureRoadTest, NothingInFrontEndsTheSessionButAMomentaryNoneDoesNot) {
  // (Not the probe editor: an identity holding "tamrix" counts as the program's own.)
  const Window editor = x->create_window({"zzapp", "Zzapp", 40004, "notes.txt"});
  x->set_client_lists({editor});
  start_capture();
  x->set_active(editor);
  ASSERT_TRUE(testkit::eventually([&] { return count("SELECT COUNT(*) FROM app_sessions") == 1; }, 10s));
  x->set_active(None);
  std::this_thread::sleep_for(300ms);
  x->set_active(editor);
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(count("SELECT COUNT(*) FROM app_sessions"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM activity_events WHERE type = 'app_deactivated'"), 0);

  x->set_active(None);
  ASSERT_TRUE(testkit::eventually(
      [&] { return count("SELECT COUNT(*) FROM activity_events WHERE type = 'app_deactivated'") == 1; }, 10s));
  const int64_t closed_at = count("SELECT end_time FROM app_sessions");
  x->press_keys(4);  // typed into nothing: credited to nobody
  std::this_thread::sleep_for(2s);  // twenty polling passes
  EXPECT_EQ(count("SELECT end_time FROM app_sessions"), closed_at);
  x->set_active(editor);
  ASSERT_TRUE(testkit::eventually([&] { return count("SELECT COUNT(*) FROM app_sessions") == 2; }, 10s));
  EXPECT_EQ(count("SELECT COUNT(*) FROM activity_events WHERE type = 'keystroke'"), 0);
}

// The address was read on the thread that watches the windows: a browser
// that answered slowly held it, and of five bursts browser → app → app,
// 150 ms apart, whole bursts were lost and the rest dated late. Here every
// address takes the reader a second.
TEST_F(CaptureRoadTest, SwitchesDuringASlowAddressReadAreEachReportedAtTheirMoment) {
  testkit::TempDir dir;
  const auto reader = dir / "slow-address-reader";
  std::ofstream(reader) << "#!/bin/sh\n"
                           "while IFS= read -r line; do\n"
                           "  sleep 1\n"
                           "  id=$(printf '%s' \"$line\" | sed 's/.*\"id\":\\([0-9]*\\).*/\\1/')\n"
                           "  printf '{\"id\":%s,\"address\":\"http://127.0.0.1:9/alpha\"}\\n' \"$id\"\n"
                           "done\n";
  chmod(reader.c_str(), 0755);
  platform.emplace(nullptr, reader);
  auto [sender, receiver] = event_loops::make_channel<event_loops::FocusEvent>(event_loops::kQueueCapacity);
  capture.slot->fill(std::move(sender));
  auto observer = std::make_shared<event_loops::AppObserver>(*platform, capture.caches, *capture.slot, true);
  std::thread observing([&] { event_loops::run_app_observer_thread(*platform, *observer); });
  struct Join {
    LinuxPlatform& platform;
    std::thread& thread;
    ~Join() {
      platform.shut_down();
      thread.join();
    }
  } join{*platform, observing};
  std::vector<event_loops::FocusEvent> switches;
  const auto take = [&](size_t count) {
    return testkit::eventually([&] {
      while (receiver.size() > 0)
        if (auto e = receiver.receive(); e && e->kind == event_loops::FocusEventKind::AppSwitch) switches.push_back(*e);
      return switches.size() >= count;
    }, 20s);
  };

  const Window browser = x->create_window({"firefox", "firefox", 40010, "Page Alpha — Mozilla Firefox"});
  const Window editor = x->create_window({"zzapp", "Zzapp", 40004, "notes.txt"});
  const Window code = x->create_window({"code", "Code", 40002, "main.cpp - alpha - Visual Studio Code"});
  x->set_client_lists({browser, editor, code});
  // Once the watch is running, so that every switch below is one it sees happen.
  x->set_active(code);
  ASSERT_TRUE(take(1));
  switches.clear();

  struct Made {
    const char* bundle_id;
    int64_t at;
  };
  std::vector<Made> made;
  for (int burst = 0; burst < 5; ++burst) {
    for (const auto& [window, bundle_id] : {std::pair{browser, "org.mozilla.firefox"}, std::pair{editor, "Zzapp"},
                                            std::pair{code, "com.microsoft.VSCode"}}) {
      made.push_back({bundle_id, testkit::wall_ms()});
      x->set_active(window);
      // Each switch is out before the next is made, and a browser's without
      // the address its reader is still a second away from.
      ASSERT_TRUE(take(made.size())) << switches.size();
      if (std::string_view(bundle_id) == "org.mozilla.firefox") EXPECT_FALSE(switches.back().url) << burst;
    }
  }
  ASSERT_EQ(switches.size(), made.size());
  for (size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(switches[i].bundle_id, made[i].bundle_id) << i;
    EXPECT_NEAR(static_cast<double>(switches[i].at_ms), static_cast<double>(made[i].at), 50.0) << i;
  }
}

}  // namespace
}  // namespace tamrix::platform::linux

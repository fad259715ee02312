// gtest first: Xlib defines None, Bool and Status as macros.
#include <gtest/gtest.h>

#include "platform/linux/active_window_watch.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "program.h"
#include "x_client.h"

extern char** environ;

namespace tamrix::platform::linux {
namespace {

using testkit::WindowSpec;
using testkit::XClient;
using namespace std::chrono_literals;

class ActiveWindowWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testkit::have_display()) GTEST_SKIP() << "needs an X display: run scripts/test-desktop.sh";
    x.emplace();
    x->clear_root();
  }

  std::unique_ptr<ActiveWindowWatch> open_watch() {
    auto watch = ActiveWindowWatch::open();
    EXPECT_TRUE(watch);
    return watch;
  }

  // Pumps until `count` changes came or `timeout` passed.
  std::vector<FrontChange> collect(ActiveWindowWatch& watch, size_t count, std::chrono::milliseconds timeout = 3s) {
    std::vector<FrontChange> changes;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (changes.size() < count && std::chrono::steady_clock::now() < deadline)
      watch.pump(100ms, [&](const FrontChange& c) { changes.push_back(c); });
    return changes;
  }

  std::optional<XClient> x;
};

// The identity is what the category tables are keyed by: a wrong one puts
// every session of that application under "Other".
TEST_F(ActiveWindowWatchTest, ActivationReportsTheApplicationBehindTheWindow) {
  struct Case {
    WindowSpec spec;
    const char* bundle_id;
    const char* name;
  };
  const Case cases[] = {
      // desktop entry found by StartupWMClass: its id and its name
      {{"probe-editor", "ProbeEditor", 40001, "notes.txt - Probe Editor"}, "tamrix-probe-editor", "Probe Editor"},
      // desktop entry of a known application: the table's identifier, the entry's name
      {{"code", "Code", 40002, "main.cpp - Visual Studio Code"}, "com.microsoft.VSCode", "Visual Studio Code"},
      // no entry, known class
      {{"chromium", "Chromium", 40003, "Page - Chromium"}, "org.chromium.Chromium", "Chromium"},
      // nothing known: the class
      {{"zzapp", "Zzapp", 40004, "Zz"}, "Zzapp", "Zzapp"},
  };
  auto watch = open_watch();
  for (const auto& c : cases) {
    const Window w = x->create_window(c.spec);
    x->set_active(w);
    const auto changes = collect(*watch, 1);
    ASSERT_EQ(changes.size(), 1u) << c.spec.klass;
    EXPECT_EQ(changes[0].kind, FrontChange::Kind::AppActivated);
    EXPECT_EQ(changes[0].app.bundle_id, c.bundle_id);
    EXPECT_EQ(changes[0].app.name, c.name);
    EXPECT_EQ(changes[0].app.pid, c.spec.pid);
    EXPECT_EQ(changes[0].app.title, c.spec.title);
    EXPECT_EQ(changes[0].app.window, w);
    EXPECT_FALSE(changes[0].app.own);
  }
}

// A front window without WM_CLASS used to be skipped: the application
// before it kept the credit for as long as it stayed in front.
TEST_F(ActiveWindowWatchTest, AWindowWithoutAClassIsNamedByItsProcessOrCountsAsNothing) {
  pid_t sleeper = -1;
  char sleep_program[] = "sleep", seconds[] = "60";
  char* argv[] = {sleep_program, seconds, nullptr};
  ASSERT_EQ(posix_spawnp(&sleeper, "sleep", nullptr, nullptr, argv, environ), 0);
  const Window editor = x->create_window({"probe-editor", "ProbeEditor", 40001, "notes.txt"});
  const Window classless = x->create_window({"", "", static_cast<uint32_t>(sleeper), "no class"});
  const Window nameless = x->create_window({"", "", 0, "no class, no process"});
  auto watch = open_watch();
  x->set_active(editor);
  ASSERT_EQ(collect(*watch, 1).size(), 1u);

  x->set_active(classless);
  auto changes = collect(*watch, 1);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].kind, FrontChange::Kind::AppActivated);
  EXPECT_EQ(changes[0].app.name, "sleep");
  EXPECT_EQ(changes[0].app.pid, static_cast<uint32_t>(sleeper));
  EXPECT_EQ(changes[0].app.title, "no class");

  x->set_active(nameless);
  changes = collect(*watch, 1);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].kind, FrontChange::Kind::NothingInFront);
  EXPECT_FALSE(watch->front());

  // Back to the editor: an activation of its own.
  x->set_active(editor);
  changes = collect(*watch, 1);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].kind, FrontChange::Kind::AppActivated);
  EXPECT_EQ(changes[0].app.window, editor);
  kill(sleeper, SIGKILL);
  waitpid(sleeper, nullptr, 0);
}

// The watch notes the front at its start; its first pump reports the front
// as it is then, once. Capture had read the front itself during a momentary
// None, and the watch took the window's return for no change: nothing was
// recorded until another application came forward.
TEST_F(ActiveWindowWatchTest, TheFirstPumpReportsTheFrontOnce) {
  const Window w = x->create_window({"probe-editor", "ProbeEditor", 40001, "start"});
  x->set_active(w);
  auto watch = open_watch();
  ASSERT_TRUE(watch->front());
  EXPECT_EQ(watch->front()->window, w);
  x->set_active(None);
  x->set_title(w, "retitled");
  x->set_active(w);
  const auto changes = collect(*watch, 2, 400ms);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].kind, FrontChange::Kind::AppActivated);
  EXPECT_EQ(changes[0].app.window, w);
  EXPECT_EQ(changes[0].app.title, "retitled");
}

// _NET_ACTIVE_WINDOW None (every window closed or minimised, the bare
// desktop) used to leave the last application credited. A None as short as
// window managers make it between two windows is no change at all.
TEST_F(ActiveWindowWatchTest, NothingInFrontCountsOnlyOnceItHasLasted) {
  const Window editor = x->create_window({"probe-editor", "ProbeEditor", 40001, "notes.txt"});
  const Window code = x->create_window({"code", "Code", 40002, "main.cpp"});
  auto watch = open_watch();
  // The one change that comes within `timeout`, by kind.
  const auto next_kind = [&](std::chrono::milliseconds timeout = 3s) -> std::optional<FrontChange::Kind> {
    const auto changes = collect(*watch, 1, timeout);
    if (changes.empty()) return std::nullopt;
    EXPECT_EQ(changes.size(), 1u);
    return changes[0].kind;
  };
  x->set_active(editor);
  ASSERT_EQ(next_kind(), FrontChange::Kind::AppActivated);

  // Through None back to the same window, then to another one.
  x->set_active(None);
  EXPECT_EQ(next_kind(300ms), std::nullopt);
  x->set_active(editor);
  EXPECT_EQ(next_kind(300ms), std::nullopt);
  x->set_active(None);
  x->set_active(code);
  EXPECT_EQ(next_kind(), FrontChange::Kind::AppActivated);
  EXPECT_EQ(watch->front()->window, code);

  // None that lasts: reported once, after the grace, dated when it began
  // (sessions used to end a grace late); the return is an activation.
  const auto none_at = std::chrono::steady_clock::now();
  const int64_t none_wall = testkit::wall_ms();
  x->set_active(None);
  const auto none = collect(*watch, 1);
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].kind, FrontChange::Kind::NothingInFront);
  EXPECT_GE(std::chrono::steady_clock::now() - none_at, kNoneGrace);
  EXPECT_NEAR(static_cast<double>(none[0].at_ms), static_cast<double>(none_wall), 50.0);
  EXPECT_FALSE(watch->front());
  EXPECT_EQ(next_kind(1500ms), std::nullopt);
  x->set_active(code);
  EXPECT_EQ(next_kind(), FrontChange::Kind::AppActivated);
}

// Window managers write None and then the new window a few ms apart on
// every activation. The watch read None, then took the queued change of the
// new window as already seen, and waited for a change that never came: 1 in
// 5 such pairs was lost, and the application left behind was credited.
TEST_F(ActiveWindowWatchTest, EveryNoneThenWindowPairIsAnActivation) {
  const Window windows[] = {x->create_window({"code", "Code", 40002, "a.cpp"}),
                            x->create_window({"zzapp", "Zzapp", 40004, "Zz"})};
  auto watch = open_watch();
  std::mutex mutex;
  std::vector<FrontChange> changes;
  std::atomic<bool> stop{false};
  std::thread pumping([&] {
    while (!stop) watch->pump(50ms, [&](const FrontChange& c) {
      std::lock_guard lock(mutex);
      changes.push_back(c);
    });
  });
  const auto reported = [&](size_t n) {
    std::lock_guard lock(mutex);
    return changes.size() >= n;
  };
  size_t expected = 0;
  for (int spacing_ms : {0, 1, 3}) {
    for (int i = 0; i < 15; ++i) {
      x->set_active(None);
      if (spacing_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(spacing_ms));
      x->set_active(windows[expected % 2]);
      ++expected;
      EXPECT_TRUE(testkit::eventually([&] { return reported(expected); }, 2s))
          << "pair " << i << " " << spacing_ms << " ms apart";
      if (!reported(expected)) break;
    }
  }
  stop = true;
  pumping.join();
  ASSERT_EQ(changes.size(), expected);
  for (size_t i = 0; i < changes.size(); ++i) {
    EXPECT_EQ(changes[i].kind, FrontChange::Kind::AppActivated);
    EXPECT_EQ(changes[i].app.window, windows[i % 2]);
  }
}

// A pump that came late (its thread busy elsewhere) dated the switch at
// the moment it got round to it: a 1 s visit was stored as 1 ms.
TEST_F(ActiveWindowWatchTest, ASwitchCarriesTheMomentTheServerMadeIt) {
  const Window first = x->create_window({"code", "Code", 40002, "a.cpp"});
  const Window second = x->create_window({"zzapp", "Zzapp", 40004, "Zz"});
  auto watch = open_watch();
  for (Window w : {first, second}) {
    const int64_t at = testkit::wall_ms();
    x->set_active(w);
    std::this_thread::sleep_for(300ms);  // the watch is not pumped meanwhile
    const auto changes = collect(*watch, 1);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].app.window, w);
    EXPECT_NEAR(static_cast<double>(changes[0].at_ms), static_cast<double>(at), 50.0);
  }
}

// Stamps are dated by how long ago they are on the monotonic clock, so a
// wall clock moved since the measurement (resume from sleep, clock set)
// dates them in its new time: mapped through the wall clock of the
// measurement, a switch an hour after a jump was dated an hour early.
TEST(ServerTime, MapsTheServersStampsAcrossAWrapAndAMovedWallClock) {
  struct Case {
    Time reference;
    Time stamp;
    int64_t now_ms;
    int64_t expected;
  };
  // Measured at monotonic 5,000,000; read at monotonic 5,001,000.
  const Case cases[] = {
      {1000, 1500, 10'000'000, 9'999'500},
      {1000, 900, 10'000'000, 9'998'900},          // queued from before the measurement
      {0xfffffff0, 0x10, 10'000'000, 9'999'032},   // the 32-bit clock wrapped
      {0x10, 0xfffffff0, 10'000'000, 9'998'968},   // and back
      {1000, 9'000'000, 10'000'000, 10'000'000},   // never later than now
      {1000, 1500, 13'600'000, 13'599'500},        // the wall clock moved an hour on
      {1000, 1500, 6'400'000, 6'399'500},          // and back
  };
  for (const auto& c : cases) {
    ServerTime time;
    time.set(c.reference, 5'000'000);
    EXPECT_EQ(time.wall_ms(c.stamp, c.now_ms, 5'001'000), c.expected) << c.reference << " " << c.stamp;
  }
  EXPECT_EQ(ServerTime().wall_ms(1234, 77, 5), 77);  // unmeasured: now
}

TEST_F(ActiveWindowWatchTest, AnotherWindowOfTheSameApplicationIsAWindowSwitch) {
  const Window first = x->create_window({"code", "Code", 40002, "a.cpp"});
  const Window second = x->create_window({"code", "Code", 40002, "b.cpp"});
  const Window other = x->create_window({"zzapp", "Zzapp", 40004, "Zz"});
  auto watch = open_watch();
  x->set_active(first);
  ASSERT_EQ(collect(*watch, 1).size(), 1u);
  x->set_active(second);
  auto changes = collect(*watch, 1);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].kind, FrontChange::Kind::WindowSwitched);
  EXPECT_EQ(changes[0].app.title, "b.cpp");
  x->set_active(other);
  changes = collect(*watch, 1);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].kind, FrontChange::Kind::AppActivated);
  // Rewriting the same front window is no change at all.
  x->set_active(other);
  EXPECT_TRUE(collect(*watch, 1, 300ms).empty());
}

// Tools write titles as UTF8_STRING, STRING (Latin-1, or UTF-8 mislabelled)
// or only WM_NAME; each must come out as the same readable text.
TEST_F(ActiveWindowWatchTest, TitleChangesOfTheFrontWindowAreReportedWhateverTheirType) {
  const Window w = x->create_window({"zzapp", "Zzapp", 40004, "first"});
  const Window background = x->create_window({"code", "Code", 40002, "behind"});
  auto watch = open_watch();
  x->set_active(w);
  ASSERT_EQ(collect(*watch, 1).size(), 1u);

  struct Step {
    const char* property;
    const char* type;
    std::string bytes;
    std::string expected;
  };
  const Step steps[] = {
      {"_NET_WM_NAME", "UTF8_STRING", "Grüße – notes", "Grüße – notes"},
      {"_NET_WM_NAME", "STRING", "caf\xe9", "café"},
      {"_NET_WM_NAME", "STRING", "na\xc3\xafve", "naïve"},
      {"_NET_WM_NAME", "UTF8_STRING", "bad \xff byte", "bad \xef\xbf\xbd byte"},
  };
  for (const auto& s : steps) {
    x->set_text_property(w, s.property, s.type, s.bytes);
    const auto changes = collect(*watch, 1);
    ASSERT_EQ(changes.size(), 1u) << s.expected;
    EXPECT_EQ(changes[0].kind, FrontChange::Kind::TitleChanged);
    EXPECT_EQ(changes[0].app.title, s.expected);
  }

  // WM_NAME is only read when _NET_WM_NAME is missing.
  x->set_text_property(w, "WM_NAME", "STRING", "legacy");
  EXPECT_TRUE(collect(*watch, 1, 300ms).empty());
  x->delete_property(w, "_NET_WM_NAME");
  auto changes = collect(*watch, 1);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].app.title, "legacy");

  // A window behind the front one may retitle itself freely.
  x->set_title(background, "still behind");
  EXPECT_TRUE(collect(*watch, 1, 300ms).empty());
}

// Windows vanish between the announcement and the read; X answers
// BadWindow, which must neither end the process nor stop the watch.
TEST_F(ActiveWindowWatchTest, VanishedWindowsAreSkipped) {
  auto watch = open_watch();
  const Window gone = x->create_window({"zzapp", "Zzapp", 40004, "gone"});
  x->destroy_window(gone);
  x->set_active(gone);
  x->set_active(static_cast<Window>(0x7fffff0));  // never existed
  EXPECT_TRUE(collect(*watch, 1, 400ms).empty());

  const Window front = x->create_window({"zzapp", "Zzapp", 40004, "front"});
  x->set_active(front);
  ASSERT_EQ(collect(*watch, 1).size(), 1u);
  x->set_title(front, "last words");
  x->destroy_window(front);
  for (const auto& c : collect(*watch, 1, 400ms)) EXPECT_EQ(c.kind, FrontChange::Kind::TitleChanged);

  const Window next = x->create_window({"code", "Code", 40002, "next"});
  x->set_active(next);
  const auto changes = collect(*watch, 1);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].app.bundle_id, "com.microsoft.VSCode");
}

TEST_F(ActiveWindowWatchTest, TheProgramsOwnWindowsGetItsIdentity) {
  const Window own = x->create_window({"anything", "Anything", static_cast<uint32_t>(getpid()), "Tamrix"});
  const Window by_class = x->create_window({"tamrix", "Tamrix", 40099, "Tamrix"});
  auto watch = open_watch();
  for (Window w : {own, by_class}) {
    x->set_active(w);
    const auto changes = collect(*watch, 1);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].app.own);
    EXPECT_EQ(changes[0].app.bundle_id, "com.tamrix.app");
    EXPECT_EQ(changes[0].app.name, "Tamrix");
  }
}

// Without a class or a live process there is no identity to file the time
// under; with nothing in front before it, there is no change to report.
TEST_F(ActiveWindowWatchTest, AWindowThatNamesNoApplicationIsSkipped) {
  auto watch = open_watch();
  x->set_active(x->create_window({"", "", 40007, "anonymous"}));
  EXPECT_TRUE(collect(*watch, 1, 400ms).empty());
}

}  // namespace
}  // namespace tamrix::platform::linux

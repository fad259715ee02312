// gtest first: Xlib defines None, Bool and Status as macros.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <thread>

#include "capture_threads.h"
#include "children.h"
#include "fixture.h"
#include "lib/app_state.h"
#include "support/clock.h"
#include "support/eventually.h"

namespace tamrix::platform::linux {
namespace {

using namespace std::chrono_literals;

using testkit::end;
using testkit::on_path;
using testkit::output_of;

// The test's data folders hold only its fixture: the window manager gets
// the system's back, for its themes.
pid_t spawn(const std::vector<std::string>& argv, const std::string& display = "", int keep_fd = -1) {
  return testkit::spawn(argv, display, keep_fd, testkit::system_folders(), true);
}

// The wall clock as the system keeps it, moved by `offset` when the test
// says: what a resume from sleep or a clock set by hand looks like, while
// the monotonic clock keeps going as it was.
class MovableClock final : public support::Clock {
 public:
  int64_t now_ms() const override { return system_.now_ms() + offset_.load(); }
  int64_t monotonic_ms() const override { return system_.monotonic_ms(); }
  void move(int64_t ms) { offset_ += ms; }

 private:
  support::SystemClock system_;
  std::atomic<int64_t> offset_{0};
};

// An X server of its own with Debian's openbox managing real xterm windows.
class RealWindowManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "openbox", "xterm", "xdotool"})
      if (!on_path(tool)) GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh)";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    xvfb = spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-noreset", "-nolisten", "tcp", "-screen", "0",
                  "1280x800x24"},
                 "", ready[1]);
    close(ready[1]);
    display = testkit::read_display_name(ready[0]);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    openbox = spawn({"openbox", "--sm-disable"}, display);
    ASSERT_TRUE(testkit::eventually([&] { return !xdo("getactivewindow 2>&1").starts_with("Your windowmanager"); }, 20s));
    for (const char* name : {"ProbeAlpha", "ProbeBeta", "ProbeGamma"}) {
      terminals.push_back(spawn({"xterm", "-class", name, "-name", name, "-T", name, "-e", "sleep", "600"}, display));
      std::string id;
      ASSERT_TRUE(testkit::eventually([&] { return !(id = xdo(std::string("search --class ") + name)).empty(); }, 20s))
          << name;
      windows.push_back(std::stoul(id.substr(0, id.find('\n'))));
      // Mapped and focused by openbox before the next one starts: on a
      // loaded machine the last terminal mapped after the test's first
      // activation and took the front from it.
      const std::string shown = std::to_string(windows.back()) + "\n";
      ASSERT_TRUE(testkit::eventually(
          [&] {
            const auto visible = "\n" + xdo(std::string("search --onlyvisible --class ") + name);
            return visible.find("\n" + shown) != std::string::npos && xdo("getactivewindow") == shown;
          },
          20s))
          << name << " was not mapped and focused";
    }
    support::set_clock(clock);
    app.emplace();
    app->state->settings.write()->idle_timeout_ms = 1500;
    platform.emplace(display.c_str(), TAMRIX_ADDRESS_READER);
    ASSERT_TRUE(platform->permitted());
  }

  void TearDown() override {
    if (platform) capture.stop(*app, *platform);
    platform.reset();
    support::set_clock(std::make_shared<support::SystemClock>());
    for (pid_t t : terminals) end(t);
    end(openbox);
    end(xvfb);
  }

  std::string xdo(const std::string& args) { return output_of("DISPLAY=" + display + " xdotool " + args); }

  void start_capture() { capture.start(*app, *platform); }

  std::vector<std::vector<int64_t>> rows(const std::string& sql) {
    auto conn = app->state->get_connection();
    SQLite::Statement st(conn->db(), sql);
    std::vector<std::vector<int64_t>> out;
    while (st.executeStep()) {
      std::vector<int64_t> row;
      for (int i = 0; i < st.getColumnCount(); ++i) row.push_back(st.getColumn(i).isNull() ? 0 : st.getColumn(i).getInt64());
      out.push_back(std::move(row));
    }
    return out;
  }

  std::string display;
  pid_t xvfb = -1, openbox = -1;
  std::vector<pid_t> terminals;
  std::vector<unsigned long> windows;
  std::shared_ptr<MovableClock> clock = std::make_shared<MovableClock>();
  std::optional<testkit::TestApp> app;
  std::optional<LinuxPlatform> platform;
  testkit::CaptureThreads capture;
};

// openbox writes None and then the new window on every activation, and
// capture lost about one switch in forty, crediting the application left
// with the next seconds. Here: 30 activations, the wall clock moved an hour
// on halfway, and the user idle across one switch.
TEST_F(RealWindowManagerTest, EverySwitchIsRecordedAndEveryApplicationCreditedItsTimeInFront) {
  const char* names[] = {"ProbeAlpha", "ProbeBeta", "ProbeGamma"};
  constexpr int kSwitches = 30;
  constexpr int kJumpAfter = 15;  // the clock moves during this stay
  constexpr int kIdleAt = 22;     // no input from well before this switch to well after it
  struct Stay {
    int app;
    int64_t wall_ms, steady_ms;  // when it was in front, as the test saw it
  };
  std::vector<Stay> stays;
  const auto steady = [] { return support::SystemClock().monotonic_ms(); };
  int64_t last_key = 0, idle_from = 0;
  const auto press = [&] {
    xdo("key shift");
    last_key = clock->now_ms();
  };
  xdo("windowactivate --sync " + std::to_string(windows[0]));
  press();
  start_capture();
  stays.push_back({0, clock->now_ms(), steady()});
  std::this_thread::sleep_for(500ms);
  for (int i = 1; i <= kSwitches; ++i) {
    const int which = i % 3;
    if (i != kIdleAt) press();  // an active user
    if (i == kIdleAt) idle_from = last_key;
    xdo("windowactivate --sync " + std::to_string(windows[which]));
    stays.push_back({which, clock->now_ms(), steady()});
    if (i == kIdleAt - 1 || i == kIdleAt) std::this_thread::sleep_for(2500ms);
    else std::this_thread::sleep_for(std::chrono::milliseconds(300 + 97 * (i % 5)));
    if (i == kJumpAfter) {
      clock->move(3'600'000);
      std::this_thread::sleep_for(1500ms);
    }
    if (i == kIdleAt) press();
  }
  const int64_t end_steady = steady();
  ASSERT_EQ(app->call("tracker_stop").value(), true);

  // Every activation opened a row for its application, in order; the jump
  // split one stay in two.
  std::vector<int> recorded;
  std::map<int, int64_t> credited;
  for (const auto& r : rows("SELECT bundle_id = 'ProbeAlpha', bundle_id = 'ProbeBeta', duration_ms, start_time "
                            "FROM app_sessions WHERE session_type = 'app' ORDER BY id")) {
    const int which = r[0] ? 0 : r[1] ? 1 : 2;
    if (recorded.empty() || recorded.back() != which) recorded.push_back(which);
    credited[which] += r[2];
  }
  std::vector<int> activated;
  for (const auto& s : stays) activated.push_back(s.app);
  EXPECT_EQ(recorded, activated);

  std::map<int, int64_t> in_front;
  for (size_t i = 0; i < stays.size(); ++i)
    in_front[stays[i].app] += (i + 1 < stays.size() ? stays[i + 1].steady_ms : end_steady) - stays[i].steady_ms;
  for (int which = 0; which < 3; ++which) {
    EXPECT_NEAR(static_cast<double>(credited[which]), static_cast<double>(in_front[which]), 1000.0) << names[which];
    std::printf("[ figures ] %s: in front %lld ms, credited %lld ms\n", names[which],
                static_cast<long long>(in_front[which]), static_cast<long long>(credited[which]));
  }

  // Each switch's row starts when the test saw the window come to the front.
  std::vector<int64_t> errors;
  const auto starts = rows("SELECT start_time FROM app_sessions WHERE session_type = 'app' ORDER BY id");
  size_t row = 0;
  for (size_t i = 0; i < stays.size() && row < starts.size(); ++i, ++row) {
    if (static_cast<int>(i) == kJumpAfter + 1) ++row;  // the row reopened after the jump
    if (row < starts.size()) errors.push_back(std::llabs(starts[row][0] - stays[i].wall_ms));
  }
  std::sort(errors.begin(), errors.end());
  ASSERT_FALSE(errors.empty());
  std::printf("[ figures ] switch start error: min %lld ms, median %lld ms, max %lld ms over %zu switches\n",
              static_cast<long long>(errors.front()), static_cast<long long>(errors[errors.size() / 2]),
              static_cast<long long>(errors.back()), errors.size());
  EXPECT_LT(errors.back(), 1000);

  // The idle period across the switch lies in both sessions, split at it.
  const auto idle = rows("SELECT p.start_time, p.end_time, s.start_time, s.end_time FROM session_idle_periods p "
                         "JOIN app_sessions s ON s.id = p.session_id ORDER BY p.id");
  const int64_t idle_switch = stays[kIdleAt].wall_ms;
  const auto ends_at_switch = std::find_if(idle.begin(), idle.end(), [&](const auto& p) {
    return std::llabs(p[1] - idle_switch) < 1000 && p[1] == p[3];
  });
  ASSERT_NE(ends_at_switch, idle.end()) << "no idle period ends at the switch";
  EXPECT_NEAR(static_cast<double>((*ends_at_switch)[0]), static_cast<double>(idle_from), 1000.0);
  const auto next = ends_at_switch + 1;
  ASSERT_NE(next, idle.end()) << "no idle period in the session after the switch";
  EXPECT_EQ((*next)[0], (*next)[2]);  // from the switch on
  std::printf("[ figures ] idle across the switch: %lld ms before it, %lld ms after it\n",
              static_cast<long long>((*ends_at_switch)[1] - (*ends_at_switch)[0]),
              static_cast<long long>((*next)[1] - (*next)[0]));
}

}  // namespace
}  // namespace tamrix::platform::linux

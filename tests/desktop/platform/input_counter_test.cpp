// gtest first: Xlib defines None, Bool and Status as macros.
#include <gtest/gtest.h>

#include "platform/linux/input_counter.h"


#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/log.h"
#include "x_client.h"

namespace tamrix::platform::linux {
namespace {

using namespace std::chrono_literals;

class InputCounterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testkit::have_display()) GTEST_SKIP() << "needs an X display: run scripts/test-desktop.sh";
    x.emplace();
  }
  std::optional<testkit::XClient> x;
  InputCounter counter;
};

// Counting slave devices as well as masters doubles every press; wheel
// steps are buttons 4 to 7 and would inflate the clicks.
TEST_F(InputCounterTest, CountsKeyPressesAndButtonPressesExactly) {
  ASSERT_EQ(counter.start(), std::nullopt);
  EXPECT_TRUE(counter.running());
  x->press_keys(7);
  x->click(1, 3);
  x->click(2);
  x->click(3);
  x->click(8);  // a side button is a click too
  for (unsigned int wheel : {4u, 5u, 6u, 7u}) x->click(wheel, 2);
  EXPECT_TRUE(testkit::eventually([&] { return counter.keystrokes() >= 7 && counter.clicks() >= 6 && counter.scrolls() >= 8; }));
  std::this_thread::sleep_for(300ms);  // nothing late doubles the counts
  EXPECT_EQ(counter.keystrokes(), 7u);
  EXPECT_EQ(counter.clicks(), 6u);
  EXPECT_EQ(counter.scrolls(), 8u);
}

// Shown, the polling loop sleeps between keys until the first one counted
// wakes it: a watch that never went off, or went off for every key, left
// the page's counts stale or woke the loop each key.
TEST_F(InputCounterTest, TheNextCountCallsTheWatchOnce) {
  ASSERT_EQ(counter.start(), std::nullopt);
  std::atomic<int> told{0};
  counter.on_next_count([&] { ++told; });
  x->click(1);
  EXPECT_TRUE(testkit::eventually([&] { return told == 1; }));
  x->press_keys(2);
  EXPECT_TRUE(testkit::eventually([&] { return counter.keystrokes() >= 2; }));
  EXPECT_EQ(told, 1) << "once, until watched again";
  counter.on_next_count([&] { ++told; });
  x->press_keys(1);
  EXPECT_TRUE(testkit::eventually([&] { return told == 2; }));
}

// Modifier keys counted: five Ctrl+S gave 10.
TEST_F(InputCounterTest, ModifiersDoNotCount) {
  ASSERT_EQ(counter.start(), std::nullopt);
  x->key(XK_Shift_L, true);
  x->key(XK_Shift_L, false);
  x->key(XK_Control_L, true);
  for (int i = 0; i < 5; ++i) {
    x->key(XK_s, true);
    x->key(XK_s, false);
  }
  x->key(XK_Control_L, false);
  EXPECT_TRUE(testkit::eventually([&] { return counter.keystrokes() >= 5; }));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(counter.keystrokes(), 5u);
}

struct Pace {
  unsigned int delay, interval;
  unsigned long hold_ms;
};
const Pace kPaces[] = {{300, 50, 1300}, {200, 80, 1000}, {200, 80, 3000}, {660, 40, 400}};

// What one hold of a did: the presses of a that a window of the test's
// own, in focus, received (the server's stamps), its last release, and
// what the counter added for the hold.
struct Hold {
  std::vector<Time> delivered;
  Time released = 0;  // the real one after every repeat
  uint64_t counted = 0;
};

class Typing {
 public:
  explicit Typing(testkit::XClient& x) : x_(x), d_(x.display()), a_(XKeysymToKeycode(d_, XK_a)) {
    w_ = x.create_window({"typing", "Typing", 0, "typing"});
    XSelectInput(d_, w_, KeyPressMask | KeyReleaseMask);
    XSetInputFocus(d_, w_, RevertToParent, CurrentTime);
    x.sync();
  }
  ~Typing() {
    XkbSetAutoRepeatRate(d_, XkbUseCoreKbd, 660, 40);  // the server's usual pace
    x_.sync();
  }

  void set_pace(const Pace& pace) {
    ASSERT_TRUE(XkbSetAutoRepeatRate(d_, XkbUseCoreKbd, pace.delay, pace.interval));
    x_.sync();
  }

  // Holds a, then taps b: once b is counted, so is the hold. `settled` is
  // how many presses of the hold the counter must show at least.
  void hold(InputCounter& counter, unsigned long hold_ms, Hold& out,
            const std::function<uint64_t(const Hold&)>& settled) {
    drain(nullptr);
    out = Hold{};
    const uint64_t before = counter.keystrokes();
    x_.hold_key(XK_a, hold_ms);
    ASSERT_TRUE(testkit::eventually([&] { return !a_is_down(); }, std::chrono::milliseconds(hold_ms + 10'000)));
    drain(&out);
    x_.key(XK_b, true);
    x_.key(XK_b, false);
    ASSERT_GE(out.delivered.size(), 1u);  // the window had the focus
    ASSERT_TRUE(testkit::eventually([&] { return counter.keystrokes() >= before + settled(out) + 1; }));
    out.counted = counter.keystrokes() - before - 1;
  }

 private:
  void drain(Hold* into) {
    XEvent event;
    while (XCheckWindowEvent(d_, w_, KeyPressMask | KeyReleaseMask, &event)) {
      if (!into || event.xkey.keycode != a_) continue;
      if (event.type == KeyPress) into->delivered.push_back(event.xkey.time);
      else into->released = event.xkey.time;
    }
  }
  bool a_is_down() {
    char keys[32];
    XQueryKeymap(d_, keys);
    return ((keys[a_ / 8] >> (a_ % 8)) & 1) != 0;
  }

  testkit::XClient& x_;
  Display* d_;
  KeyCode a_;
  Window w_;
};

// Counted from the server's repeat settings, a held key was off by up to
// one repeat (60 against 58 over 3 s) and more when the server fell behind
// its own pace. Its record of what it delivered is exact whatever the pace.
TEST_F(InputCounterTest, AHeldKeyCountsExactlyWhatTheServerDelivered) {
  log::Capture logs("info");
  Typing typing(*x);
  ASSERT_EQ(counter.start(), std::nullopt);
  ASSERT_TRUE(logs.contains("Key presses from the X server's record of the keys it delivered"));
  for (const auto& pace : kPaces) {
    SCOPED_TRACE(testing::Message() << pace.delay << "/" << pace.interval << " held " << pace.hold_ms << " ms");
    ASSERT_NO_FATAL_FAILURE(typing.set_pace(pace));
    Hold hold;
    ASSERT_NO_FATAL_FAILURE(typing.hold(counter, pace.hold_ms, hold, [](const Hold& h) { return h.delivered.size(); }));
    EXPECT_EQ(hold.counted, hold.delivered.size());
  }
}

// Without the server's record, repeats are counted from its settings.
// They were counted at the nominal pace up to when each event was read,
// not when the server stamped it: 1 s held counted 12 where the server
// delivered 11, 5 s 61 against 56. Each hold here is exact on the server's
// clock. A loaded machine can make the server itself fire a repeat late
// and drop the ones it missed, which no count from the controls can know:
// such a hold shows nothing of the counter and is held again. The server
// sets each repeat's timer from when the last one fired, so small delays
// add up: a hold whose every gap was nearly on time could still end a whole
// repeat short, and the count came out one over; so did a repeat due just
// before the release that the server, behind, never fired. Its pace is
// judged on the repeats' moments since the press and up to the release.
TEST_F(InputCounterTest, WithoutTheRecordAHeldKeyCountsWhatTheServerRepeatedWithinOne) {
  log::Capture logs("info");
  Typing typing(*x);
  InputCounter counter(false);
  ASSERT_EQ(counter.start(), std::nullopt);
  ASSERT_TRUE(logs.contains("Key presses from raw key events, held keys from the X server's repeat settings"));
  const auto server_kept_pace = [&](const Pace& c, const Hold& h) {
    for (size_t i = 1; i < h.delivered.size(); ++i) {
      const Time due = c.delay + static_cast<Time>(i - 1) * c.interval;
      if (h.delivered[i] - h.delivered[0] > due + c.interval / 2) return false;
    }
    // A repeat due before the release that the server fired only after it
    // is never delivered: the release must come before the next one was due.
    const Time next_due = h.delivered.size() > 1 ? c.interval : c.delay;
    return h.released >= h.delivered.back() && h.released - h.delivered.back() < next_due;
  };
  // A loaded machine's server may fall behind its own pace in every hold:
  // what it then delivers is no measure of the count, and nothing is judged.
  std::vector<std::string> unjudged;
  for (const auto& pace : kPaces) {
    SCOPED_TRACE(testing::Message() << pace.delay << "/" << pace.interval << " held " << pace.hold_ms << " ms");
    ASSERT_NO_FATAL_FAILURE(typing.set_pace(pace));
    bool judged = false;
    for (int attempt = 0; attempt < 5 && !judged; ++attempt) {
      Hold hold;
      ASSERT_NO_FATAL_FAILURE(
          typing.hold(counter, pace.hold_ms, hold, [](const Hold& h) { return h.delivered.size() - 1; }));
      if (!server_kept_pace(pace, hold)) continue;
      judged = true;
      EXPECT_LE(hold.counted, hold.delivered.size() + 1);
      EXPECT_GE(hold.counted + 1, hold.delivered.size());
    }
    if (!judged) unjudged.push_back(std::to_string(pace.delay) + "/" + std::to_string(pace.interval));
  }
  if (unjudged.size() == std::size(kPaces)) GTEST_SKIP() << "the server fell behind its own repeat pace in every hold";
  for (const auto& pace : unjudged) std::printf("not judged: the server fell behind its pace %s in every hold\n", pace.c_str());
}

TEST_F(InputCounterTest, TotalsCarryOnAcrossStopAndStart) {
  ASSERT_EQ(counter.start(), std::nullopt);
  EXPECT_EQ(counter.start(), std::nullopt);  // a second start is no second thread
  x->press_keys(2);
  ASSERT_TRUE(testkit::eventually([&] { return counter.keystrokes() == 2; }));
  counter.stop();
  EXPECT_FALSE(counter.running());
  x->press_keys(4);  // not counted: nobody listens
  std::this_thread::sleep_for(200ms);
  ASSERT_EQ(counter.start(), std::nullopt);
  x->press_keys(3);
  EXPECT_TRUE(testkit::eventually([&] { return counter.keystrokes() == 5; }));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(counter.keystrokes(), 5u);
  counter.reset();
  EXPECT_EQ(counter.keystrokes(), 0u);
}

TEST(InputCounterWithoutDisplay, StartFailsWithAReasonAndNothingRuns) {
  InputCounter counter;
  const auto error = counter.start(":97");
  ASSERT_TRUE(error);
  EXPECT_EQ(*error, "No X11 display for input counting");
  EXPECT_FALSE(counter.running());
}

}  // namespace
}  // namespace tamrix::platform::linux

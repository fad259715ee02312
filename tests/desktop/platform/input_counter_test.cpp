// gtest first: Xlib defines None, Bool and Status as macros.
#include <gtest/gtest.h>

#include "platform/linux/input_counter.h"


#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <thread>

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

// Modifier keys counted (five Ctrl+S gave 10) and a held key counted once
// (the server repeats it, raw events do not show that).
TEST_F(InputCounterTest, ModifiersDoNotCountAndAHeldKeyCountsItsRepeats) {
  ASSERT_TRUE(XkbSetAutoRepeatRate(x->display(), XkbUseCoreKbd, 300, 50));
  x->sync();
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

  // Held 1.3 s at a 300 ms delay and one repeat every 50 ms: 1 + 21.
  const auto down = std::chrono::steady_clock::now();
  x->key(XK_a, true);
  std::this_thread::sleep_for(1300ms);
  x->key(XK_a, false);
  const auto held = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - down);
  const uint64_t expected = 5 + 1 + 1 + (held.count() - 300) / 50;
  EXPECT_TRUE(testkit::eventually([&] { return counter.keystrokes() >= expected - 2; }));
  std::this_thread::sleep_for(300ms);
  EXPECT_NEAR(static_cast<double>(counter.keystrokes()), static_cast<double>(expected), 2.0);
  XkbSetAutoRepeatRate(x->display(), XkbUseCoreKbd, 660, 40);  // the server's usual pace
  x->sync();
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

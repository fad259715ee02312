// gtest first: Xlib defines None, Bool and Status as macros.
#include <gtest/gtest.h>

#include "platform/linux/input_counter.h"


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

// gtest first: Xlib defines None, Bool and Status as macros.
#include <gtest/gtest.h>

#include "platform/linux/idle_time.h"


#include <thread>

#include "x_client.h"

namespace tamrix::platform::linux {
namespace {

using namespace std::chrono_literals;

TEST(IdleTime, GrowsWithoutInputAndStartsAgainOnInput) {
  if (!testkit::have_display()) GTEST_SKIP() << "needs an X display: run scripts/test-desktop.sh";
  testkit::XClient x;
  auto display = XDisplay::open();
  ASSERT_TRUE(display);
  x.press_keys(1);
  std::this_thread::sleep_for(1200ms);
  const auto idle = idle_milliseconds(*display);
  ASSERT_TRUE(idle);
  EXPECT_GE(*idle, 1000);
  x.click(1);
  EXPECT_TRUE(testkit::eventually([&] { return idle_milliseconds(*display).value_or(1 << 30) < 500; }));
}

}  // namespace
}  // namespace tamrix::platform::linux

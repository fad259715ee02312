#include "event_loops/capture_startup.h"

#include <gtest/gtest.h>

#include "support/fake_platform.h"
#include "support/fake_shell.h"
#include "support/log.h"

namespace tamrix::event_loops {
namespace {

// Without a registered state the thread reports and ends; the permission
// line is written either way.
TEST(AutoStart, WaitsTwoSecondsThenReportsThePermission) {
  testkit::FakeShell shell;
  testkit::FakePlatform platform;
  for (const bool permitted : {true, false}) {
    platform.set_permitted(permitted);
    log::Capture logs("info");
    std::vector<std::chrono::milliseconds> slept;
    CaptureLinks links;
    run_auto_start(shell, platform, nullptr, links, [&](std::chrono::milliseconds d) { slept.push_back(d); });
    EXPECT_EQ(slept, std::vector<std::chrono::milliseconds>{std::chrono::seconds(2)});
    const std::vector<std::string> expected = {
        "INFO tamrix_lib: Auto-starting tracker and checking permissions...",
        std::string("INFO tamrix_lib: Accessibility permission: ") + (permitted ? "true" : "false"),
    };
    std::vector<std::string> own;  // the permission check logs lines of its own
    for (const auto& line : logs.lines())
      if (line.starts_with("INFO tamrix_lib: ")) own.push_back(line);
    EXPECT_EQ(own, expected);
    EXPECT_FALSE(platform.input_running());
    EXPECT_FALSE(links.started);
  }
}

}  // namespace
}  // namespace tamrix::event_loops

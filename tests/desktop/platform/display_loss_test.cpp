// gtest first: Xlib defines None, Bool and Status as macros.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "fixture.h"
#include "platform/linux/linux_platform.h"
#include "support/log.h"

extern char** environ;

namespace tamrix::platform::linux {
namespace {

using namespace std::chrono_literals;

// An X server of the test's own, so that it can be killed under the layer.
class PrivateXServer {
 public:
  PrivateXServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-noreset", "-nolisten", "tcp", "-screen", "0",
                          "640x480x24", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (pid_ > 0) name_ = testkit::read_display_name(fds[0]);
    else close(fds[0]);
  }
  ~PrivateXServer() { kill(); }
  const std::string& name() const { return name_; }
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// Losing the server must not end the program (Xlib's default is exit) and
// must not fill the log: one line, then capture carries on without it.
TEST(DisplayLoss, ALostServerIsLoggedOnceAndTheLayerGoesOn) {
  PrivateXServer server;
  if (server.name().empty()) GTEST_SKIP() << "needs Xvfb on the PATH";
  log::Capture logs("info");
  auto p = std::make_unique<LinuxPlatform>(server.name().c_str());
  ASSERT_TRUE(p->permitted());
  ASSERT_TRUE(p->start_input());
  server.kill();

  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(p->front_application());
    EXPECT_EQ(p->idle_ms(), 0);
    EXPECT_TRUE(p->wait_for_changes([](const Change&) {}, 50ms));
    EXPECT_FALSE(p->focused_window_title(1));
  }
  EXPECT_FALSE(p->permitted());
  std::this_thread::sleep_for(700ms);  // the input thread meets the loss too
  int lost = 0;
  for (const auto& line : logs.lines()) lost += line.find("Lost the connection to the X display") != std::string::npos;
  EXPECT_EQ(lost, 1);
  EXPECT_TRUE(logs.contains("The connection to the X display was lost"));
  p.reset();  // and ending the layer afterwards does not hang
}

}  // namespace
}  // namespace tamrix::platform::linux

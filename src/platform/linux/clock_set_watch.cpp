#include "platform/linux/clock_set_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>

#include "support/log.h"
#include "support/thread_name.h"

namespace tamrix::platform::linux {
namespace {

constexpr std::string_view kTarget = "tamrix_lib::platform::linux::clock";

}  // namespace

ClockSetWatch::ClockSetWatch(std::function<void()> listener) : listener_(std::move(listener)) {
  timer_ = timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK);
  int stop[2];
  if (timer_ < 0 || pipe2(stop, O_CLOEXEC | O_NONBLOCK) != 0 || !arm()) {
    log::warn(kTarget, "The clock's setting is not heard ({}); the clocks are compared at each change", errno);
    if (timer_ >= 0) close(timer_);
    timer_ = -1;
    return;
  }
  stop_read_ = stop[0];
  stop_write_ = stop[1];
  thread_ = std::thread([this] {
    support::name_this_thread("clock watch");
    run();
  });
}

ClockSetWatch::~ClockSetWatch() {
  if (thread_.joinable()) {
    [[maybe_unused]] auto written = write(stop_write_, "x", 1);
    thread_.join();
  }
  for (int fd : {timer_, stop_read_, stop_write_})
    if (fd >= 0) close(fd);
}

bool ClockSetWatch::arm() {
  // Due at the end of time: it never fires, it is only ever cancelled.
  itimerspec never{};
  never.it_value.tv_sec = std::numeric_limits<time_t>::max() / 2;
  return timerfd_settime(timer_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &never, nullptr) == 0;
}

void ClockSetWatch::run() {
  for (;;) {
    pollfd fds[2] = {{timer_, POLLIN, 0}, {stop_read_, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    uint64_t expirations = 0;
    if (read(timer_, &expirations, sizeof(expirations)) < 0 && errno == ECANCELED) {
      // Armed again before the listener looks, so a setting meanwhile is heard too.
      if (!arm()) return;
      listener_();
    }
  }
}

}  // namespace tamrix::platform::linux

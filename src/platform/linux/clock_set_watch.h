#pragma once
// Hears the wall clock being set (by hand, by a time server, or moved on by
// a resume from sleep) the moment it happens, on a thread that sleeps until
// then: a timer on the wall clock that the kernel cancels whenever the clock
// is set. Nothing needs to look at the clock every second to notice a jump.
#include <functional>
#include <thread>

namespace tamrix::platform::linux {

class ClockSetWatch {
 public:
  // `listener` runs on the watch's thread after each setting of the clock.
  // Where no such timer can be made it never runs, and the clocks are
  // compared when the next change comes.
  explicit ClockSetWatch(std::function<void()> listener);
  ~ClockSetWatch();
  ClockSetWatch(const ClockSetWatch&) = delete;
  ClockSetWatch& operator=(const ClockSetWatch&) = delete;

 private:
  bool arm();
  void run();

  std::function<void()> listener_;
  int timer_ = -1;
  int stop_read_ = -1, stop_write_ = -1;
  std::thread thread_;
};

}  // namespace tamrix::platform::linux

#pragma once
// A sleep that another thread can end early: a thread that has nothing to do
// for a while waits here instead of looking again every second.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tamrix::support {

class Wakeup {
 public:
  // Ends the wait under way, or the next one, at once.
  void wake() {
    {
      std::lock_guard lock(mutex_);
      woken_ = true;
      ++wakes_;
    }
    changed_.notify_all();
  }
  // How often wake() was called so far: a sleeper that did not wait here
  // can still tell whether it was meant to be woken.
  uint64_t wakes() {
    std::lock_guard lock(mutex_);
    return wakes_;
  }
  // Waits until `duration` has passed or wake() was called; true when woken.
  bool wait_for(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    const bool woken = changed_.wait_for(lock, duration, [this] { return woken_; });
    woken_ = false;
    return woken;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool woken_ = false;
  uint64_t wakes_ = 0;
};

}  // namespace tamrix::support

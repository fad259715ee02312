#pragma once
// tracker_start's background thread: while it runs it takes the tracker's
// write lock once a second and lets it go. It belongs to one AppState: stop()
// and the state's end wake it and wait for it, so it never outlives the
// tracker it locks.
#include <condition_variable>
#include <mutex>
#include <thread>

#include "services/activity_tracker/tracker.h"
#include "support/guarded.h"

namespace tamrix::services::activity_tracker {

class BackgroundPolling {
 public:
  BackgroundPolling() = default;
  ~BackgroundPolling() { stop(); }
  BackgroundPolling(const BackgroundPolling&) = delete;
  BackgroundPolling& operator=(const BackgroundPolling&) = delete;

  // Starts the thread unless it is running. Throws std::system_error when
  // no thread can be created; it then counts as running until stop().
  void start(support::Guarded<ActivityTracker>& tracker);
  // Ends the thread and waits for it; nothing when none runs.
  void stop();

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool running_ = false;
  std::thread thread_;
};

}  // namespace tamrix::services::activity_tracker

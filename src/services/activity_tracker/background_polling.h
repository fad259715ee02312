#pragma once
// tracker_start's background thread: while it runs it makes one pass (a
// look at the open sessions) once a second. It belongs to one AppState: stop()
// and the state's end wake it and wait for it, so it never outlives the
// tracker it locks.
#include <condition_variable>
#include <mutex>
#include <thread>

#include <functional>

namespace tamrix::services::activity_tracker {

class BackgroundPolling {
 public:
  BackgroundPolling() = default;
  ~BackgroundPolling() { stop(); }
  BackgroundPolling(const BackgroundPolling&) = delete;
  BackgroundPolling& operator=(const BackgroundPolling&) = delete;

  // Starts the thread unless it is running. Throws std::system_error when
  // no thread can be created; it then counts as running until stop().
  void start(std::function<void()> pass);
  // Ends the thread and waits for it; nothing when none runs.
  void stop();

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool running_ = false;
  std::thread thread_;
};

}  // namespace tamrix::services::activity_tracker

#pragma once
// Hears logind announce that the machine goes to sleep and that it woke
// (PrepareForSleep on the system bus), on a thread of its own. Without a
// system bus or logind it hears nothing and says nothing: a resume is then
// noticed by the wall clock moving apart from the monotonic one.
#include <functional>
#include <mutex>
#include <thread>

#include <gio/gio.h>

namespace tamrix::platform::linux {

class SleepWatch {
 public:
  // `listener` hears true before a sleep and false after it, on the watch's
  // thread.
  explicit SleepWatch(std::function<void(bool going_to_sleep)> listener);
  ~SleepWatch();
  SleepWatch(const SleepWatch&) = delete;
  SleepWatch& operator=(const SleepWatch&) = delete;

 private:
  void run();

  std::function<void(bool)> listener_;
  std::mutex mutex_;
  bool stopping_ = false;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::thread thread_;
};

}  // namespace tamrix::platform::linux

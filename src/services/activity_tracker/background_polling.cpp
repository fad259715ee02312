#include "services/activity_tracker/background_polling.h"

#include <chrono>

#include "support/log.h"
#include "support/thread_name.h"

namespace tamrix::services::activity_tracker {
namespace {
constexpr std::string_view kTarget = "tamrix_lib::commands::tracker";
}  // namespace

void BackgroundPolling::start(std::function<void()> pass) {
  std::lock_guard lock(mutex_);
  if (running_) return;
  running_ = true;
  thread_ = std::thread([this, pass = std::move(pass)] {
    support::name_this_thread("tracker polling");
    log::info(kTarget, "Background polling thread started");
    std::unique_lock lock(mutex_);
    while (running_) {
      lock.unlock();
      pass();
      lock.lock();
      wake_.wait_for(lock, std::chrono::seconds(1), [&] { return !running_; });
    }
    log::info(kTarget, "Background polling thread stopped");
  });
}

void BackgroundPolling::stop() {
  std::thread thread;
  {
    std::lock_guard lock(mutex_);
    running_ = false;
    thread = std::move(thread_);
  }
  wake_.notify_all();
  if (thread.joinable()) thread.join();
}

}  // namespace tamrix::services::activity_tracker

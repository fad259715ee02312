#include "event_loops/address_reads.h"

#include "support/log.h"
#include "support/thread_name.h"

namespace tamrix::event_loops {

AddressReads::AddressReads(bool background) {
  if (background) thread_ = std::thread([this] { serve(); });
}

AddressReads::~AddressReads() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void AddressReads::run(std::function<void()> read) {
  if (!thread_.joinable()) {
    read();
    return;
  }
  {
    std::lock_guard lock(mutex_);
    queued_.push_back(std::move(read));
  }
  changed_.notify_all();
}

void AddressReads::serve() {
  support::name_this_thread("address reads");
  for (;;) {
    std::function<void()> read;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || !queued_.empty(); });
      if (stopping_) return;
      read = std::move(queued_.front());
      queued_.pop_front();
    }
    try {
      read();
    } catch (const std::exception& e) {
      log::error("tamrix_lib::platform::app_observer::observer", "Observer notification failed: {}", e.what());
    }
  }
}

}  // namespace tamrix::event_loops

#pragma once
// Counts key presses, mouse-button presses and wheel steps system-wide from
// XInput2 raw events on the root window, on a thread and a connection of
// its own. Only the three totals exist; which key or button is never kept.
// Key presses come from the server's record of what it delivered
// (KeyRecord) where it keeps one. Otherwise they come from raw events,
// which carry no repeats: the repeats of a held key are then counted from
// the server's repeat settings and its own times of the press and release
// (KeyPressCounter). Modifier keys never count.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace tamrix::platform::linux {

class XDisplay;
class KeyRecord;

class InputCounter {
 public:
  // Without `use_record` key presses come from raw events even where the
  // server keeps a record of them.
  explicit InputCounter(bool use_record = true);
  ~InputCounter();
  InputCounter(const InputCounter&) = delete;
  InputCounter& operator=(const InputCounter&) = delete;

  // Connects, selects the raw events and starts the thread; nothing on
  // success (also when already running), else why not. The totals carry on
  // from where an earlier run left them.
  std::optional<std::string> start(const char* display_name = nullptr);
  // Ends the thread within one 0.5 s slice (it waits in slices of that
  // length so that a stop is seen without any event).
  void stop();
  // From start to stop. A connection that dies is replaced on the same
  // thread, tried every 2 s, for as long as the counter runs.
  bool running() const { return running_.load(); }

  uint64_t keystrokes() const { return keystrokes_.load(); }
  uint64_t clicks() const { return clicks_.load(); }
  uint64_t scrolls() const { return scrolls_.load(); }
  void reset();
  // Calls `counted` once, on the counting thread, when a total next grows;
  // a later call replaces it.
  void on_next_count(std::function<void()> counted);

 private:
  void run(std::shared_ptr<XDisplay> x, int xi, const std::string& display_name);
  void count_until_lost(XDisplay& x, int xi);
  void open_record(const char* display_name);
  void close_wake();
  uint64_t sum() const { return keystrokes_ + clicks_ + scrolls_; }
  void tell_count();

  std::mutex mutex_;  // start and stop
  std::thread thread_;
  const bool use_record_;
  std::unique_ptr<KeyRecord> record_;  // replaced only while the thread is not running, or by it
  int wake_[2] = {-1, -1};
  std::atomic<bool> stopping_{false};
  std::atomic<bool> running_{false};
  std::atomic<uint64_t> keystrokes_{0}, clicks_{0}, scrolls_{0};
  std::mutex counted_mutex_;
  std::function<void()> counted_;
  std::atomic<bool> counted_wanted_{false};
};

}  // namespace tamrix::platform::linux

#pragma once
// Key and mouse-button counting: two running totals, never which key or
// where. The desktop's input source does the counting (platform layer); the
// monitor gates it on the desktop permission and reports the totals, which
// readers only ever difference.
//
// AppState holds one InputMonitor behind `input_monitor` (started by capture
// start-up, restarted by the polling loop) and, apart from it, the
// CountingInputMonitor flag that only the input_ commands drive.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace tamrix::platform {
class Platform;
}

namespace tamrix::services::input_monitor {

class InputMonitor {
 public:
  virtual ~InputMonitor() = default;
  // Nothing on success, else the reason.
  virtual std::optional<std::string> start() = 0;
  virtual void stop() = 0;
  virtual uint64_t keystroke_count() = 0;
  virtual uint64_t click_count() = 0;
  virtual uint64_t scroll_count() = 0;
  virtual void reset_counts() = 0;
  virtual bool is_running() = 0;
};

// Over the platform's input source. A null platform never gets the
// permission, so it refuses to start.
class PlatformInputMonitor final : public InputMonitor {
 public:
  explicit PlatformInputMonitor(platform::Platform* platform) : platform_(platform) {}
  ~PlatformInputMonitor() override;

  std::optional<std::string> start() override;
  void stop() override;
  uint64_t keystroke_count() override;
  uint64_t click_count() override;
  uint64_t scroll_count() override;
  void reset_counts() override;
  bool is_running() override;

 private:
  platform::Platform* const platform_;
  std::mutex mutex_;
  bool refusal_logged_ = false;  // since the last start that was allowed
  std::atomic<bool> running_{false};
  // Totals at the last reset, subtracted from the platform's own.
  uint64_t keys_base_ = 0, clicks_base_ = 0, scrolls_base_ = 0;
};

inline constexpr const char* kPermissionRequired = "Accessibility permission required for input monitoring";

struct CountingInputMonitor;

// Clears the flag, logging only when it was set.
void stop_input_monitor(CountingInputMonitor& monitor);

// The flag behind the input_start, input_stop and input_status commands; it
// starts, stops and reads nothing else.
struct CountingInputMonitor {
  CountingInputMonitor() = default;
  CountingInputMonitor(const CountingInputMonitor&) = delete;
  CountingInputMonitor& operator=(const CountingInputMonitor&) = delete;
  ~CountingInputMonitor() { stop_input_monitor(*this); }  // also when AppState is discarded

  std::atomic<bool> running{false};
  uint64_t keystrokes = 0, clicks = 0, scrolls = 0;  // stay 0
};

}  // namespace tamrix::services::input_monitor

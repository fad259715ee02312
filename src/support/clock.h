#pragma once
// The one source of time. Production code takes a Clock so tests can fix it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace tamrix::support {

class Clock {
 public:
  virtual ~Clock() = default;
  // Wall-clock instant, ms since the Unix epoch.
  virtual int64_t now_ms() const = 0;
  // Monotonic ms (arbitrary origin); for expiry and elapsed time.
  virtual int64_t monotonic_ms() const = 0;

  std::string today() const;  // local date of now_ms()
};

class SystemClock final : public Clock {
 public:
  int64_t now_ms() const override;
  int64_t monotonic_ms() const override;
};

// A clock that moves only when told to.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(int64_t now_ms = 0, int64_t monotonic_ms = 0) : now_(now_ms), mono_(monotonic_ms) {}
  int64_t now_ms() const override { return now_.load(); }
  int64_t monotonic_ms() const override { return mono_.load(); }
  void set_now(int64_t ms) { now_ = ms; }
  void advance(int64_t ms) {
    now_ += ms;
    mono_ += ms;
  }

 private:
  std::atomic<int64_t> now_;
  std::atomic<int64_t> mono_;
};

// The process-wide clock (a SystemClock unless a test replaced it).
const Clock& clock();
void set_clock(std::shared_ptr<const Clock> clock);

}  // namespace tamrix::support

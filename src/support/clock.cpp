#include "support/clock.h"

#include <chrono>
#include <mutex>

#include "support/dates.h"

namespace tamrix::support {
namespace {
std::mutex clock_mutex;
std::shared_ptr<const Clock>& current() {
  static std::shared_ptr<const Clock> c = std::make_shared<SystemClock>();
  return c;
}
}  // namespace

std::string Clock::today() const { return local_date_string(now_ms()); }

int64_t SystemClock::now_ms() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t SystemClock::monotonic_ms() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

const Clock& clock() {
  std::lock_guard lock(clock_mutex);
  return *current();
}

void set_clock(std::shared_ptr<const Clock> c) {
  std::lock_guard lock(clock_mutex);
  current() = c ? std::move(c) : std::make_shared<SystemClock>();
}

}  // namespace tamrix::support

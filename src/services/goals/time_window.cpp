#include "services/goals/time_window.h"

#include <algorithm>
#include <ctime>
#include <limits>

#include "support/clock.h"

namespace tamrix::services::goals {
namespace {

std::optional<uint32_t> wall_clock_seconds(int64_t instant_ms) {
  const int64_t secs = instant_ms / 1000;  // truncated toward zero
  if (secs < std::numeric_limits<std::time_t>::min() || secs > std::numeric_limits<std::time_t>::max())
    return std::nullopt;
  const auto t = static_cast<std::time_t>(secs);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return std::nullopt;
  // A leap second reads as the last second of its minute.
  return static_cast<uint32_t>(tm.tm_hour * 3600 + tm.tm_min * 60 + std::min(tm.tm_sec, 59));
}

}  // namespace

uint32_t local_time_of_day(int64_t instant_ms) {
  if (auto v = wall_clock_seconds(instant_ms)) return *v;
  return wall_clock_seconds(support::clock().now_ms()).value_or(0);
}

TimeOfDayRange session_time_of_day_range(int64_t start_time_ms, int64_t end_time_ms, int64_t duration_ms) {
  int64_t end = end_time_ms;
  if (end_time_ms == start_time_ms && __builtin_add_overflow(start_time_ms, duration_ms, &end))
    end = duration_ms > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  return {local_time_of_day(start_time_ms), local_time_of_day(end)};
}

std::optional<int64_t> time_window_share(int64_t ws, int64_t we, int64_t s, int64_t e, int64_t duration_ms) {
  if (s > we || e < ws) return std::nullopt;
  const int64_t span = e - s;
  if (span < 1) return 0;
  const int64_t overlap = std::min(we, e) - std::max(ws, s);
  if (overlap <= 0) return 0;
  // The product can exceed 64 bits for absurd durations; the share cannot.
  const __int128 share = static_cast<__int128>(overlap) * duration_ms / span;
  if (share > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
  if (share < std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(share);
}

}  // namespace tamrix::services::goals

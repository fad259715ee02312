#include "support/clock_jump.h"

#include <cstdlib>

namespace tamrix::support {

std::optional<ClockJump> ClockJumpWatch::look(const Clock& clock) {
  const int64_t wall = clock.now_ms();
  const int64_t monotonic = clock.monotonic_ms();
  std::optional<ClockJump> jump;
  if (wall_ms_) {
    const int64_t passed = monotonic - *monotonic_ms_;
    if (std::llabs((wall - *wall_ms_) - passed) > kClockJumpMs) jump = ClockJump{*wall_ms_ + passed, wall};
  }
  wall_ms_ = wall;
  monotonic_ms_ = monotonic;
  return jump;
}

}  // namespace tamrix::support

#pragma once
// Notices the wall clock moving apart from the monotonic clock between two
// looks: a resume from sleep (the monotonic clock stands still while the
// machine sleeps) or a clock set by hand or by a time server. Durations
// taken across such a jump from wall-clock differences alone would credit
// the whole gap, or a negative one, to whatever was in front.
#include <cstdint>
#include <optional>

#include "support/clock.h"

namespace tamrix::support {

// Less than this between the two clocks is scheduling noise, not a jump.
inline constexpr int64_t kClockJumpMs = 3000;

struct ClockJump {
  // The wall clock at the look before, on by the time that passed since:
  // where what was open ends, so that it keeps all its time, and none of
  // the gap.
  int64_t last_true_ms;
  int64_t now_ms;  // the wall clock now, where it starts again
};

// One per thread that looks; not shared.
class ClockJumpWatch {
 public:
  // The jump since the last look, if the clocks moved apart by more than
  // kClockJumpMs; the first look only notes the time.
  std::optional<ClockJump> look(const Clock& clock = support::clock());

 private:
  std::optional<int64_t> wall_ms_, monotonic_ms_;
};

}  // namespace tamrix::support

#pragma once
// Idle detection, one step of the polling loop: going idle (the desktop's
// idle time reaches idleTimeoutMs) stops the break timer and remembers when
// the last input was; coming back restarts the timer and records the idle
// period against the open sub-application session, else the app session.
// A timeout of 0 or less turns it off.
//
//   timeout 300 s: idle 300 000 ms at 10:05:00 → idle since 10:00:00;
//   back at 10:20:03 → one period 10:00:00 – 10:20:03
#include <cstdint>
#include <optional>

#include "lib/forward.h"

namespace tamrix::event_loops {

void run_idle_check(AppState& state, platform::Platform& platform);

// At a switch: idle that reached the threshold before the front changed but
// after the last check counts from the last input, so the session being left
// keeps its share. Marks the user idle and answers when the idle began, for
// the switch's own change of the sessions to note; none when nothing is new.
std::optional<int64_t> idle_start_at_switch(AppState& state, int64_t idle_ms, int64_t at_ms);

}  // namespace tamrix::event_loops

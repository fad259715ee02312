#pragma once
// Idle detection, one step of the polling loop: going idle (the desktop's
// idle time reaches idleTimeoutMs) stops the break timer and remembers when
// the last input was; coming back restarts the timer and records the idle
// period against the open sub-application session, else the app session.
// A timeout of 0 or less turns it off.
//
//   timeout 300 s: idle 300 000 ms at 10:05:00 → idle since 10:00:00;
//   back at 10:20:03 → one period 10:00:00 – 10:20:03
#include "lib/forward.h"

namespace tamrix::event_loops {

void run_idle_check(AppState& state, platform::Platform& platform);

}  // namespace tamrix::event_loops

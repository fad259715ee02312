#pragma once
// Ending what is open for the application in front: its key and click
// counts are recorded, its browser-tab and project sessions closed and
// forgotten (a return starts new ones), then its application session is
// closed with its app_deactivated event. Capture does this when an ignored
// application (the program itself included) or nothing comes to the front,
// and once more, in order, when the program is asked to end.
#include <cstdint>
#include <memory>

#include "event_loops/input_flush.h"
#include "lib/forward.h"

namespace tamrix::event_loops {

// All at one moment: `at_ms` (0: now).
void end_open_sessions(AppState& state, InputBaselines& baselines, int64_t at_ms = 0);

// The orderly end at exit (SIGTERM at logout, SIGINT, SIGHUP): capture
// takes no further change (the state's shutdown flag), then
// end_open_sessions at the current time; changes that wait for the database
// are given one more try, and what it still cannot take is kept in the
// journal (database/change_journal.h) for the next start.
void end_capture(AppState& state, InputBaselines& baselines);

}  // namespace tamrix::event_loops

#pragma once
// The break-reminder step of every polling pass: with breakReminderMs set,
// posts "Time for a Break!" once the break timer has run that long, and
// "Still Working? Take a Break!" after each further interval of work.
// The notification is handed to the shell's task pool, never awaited.
#include "lib/forward.h"

namespace tamrix::event_loops {

void run_break_reminder_check(AppState& state, shell::Shell& shell);

}  // namespace tamrix::event_loops

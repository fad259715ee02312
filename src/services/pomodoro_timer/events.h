#pragma once
// The two pushes of the timer to the page. Failures are the shell's to
// report; every caller carries on.
#include "services/pomodoro_timer/blocking.h"
#include "services/pomodoro_timer/state.h"
#include "shell/shell.h"

namespace tamrix::services::pomodoro_timer {

// "pomodoro:statusChanged" with the state's JSON.
void emit_status_changed(shell::Shell& shell, const PomodoroState& state);
// "pomodoro:blocked": what the overlay shows.
void emit_blocked(shell::Shell& shell, const PomodoroBlockedPayload& payload);

}  // namespace tamrix::services::pomodoro_timer

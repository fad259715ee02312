#include "services/pomodoro_timer/events.h"

namespace tamrix::services::pomodoro_timer {

void emit_status_changed(shell::Shell& shell, const PomodoroState& state) {
  shell.emit("pomodoro:statusChanged", state_to_json(state));
}

void emit_blocked(shell::Shell& shell, const PomodoroBlockedPayload& payload) {
  shell.emit("pomodoro:blocked", blocked_payload_to_json(payload));
}

}  // namespace tamrix::services::pomodoro_timer

#pragma once
// The user's changes of the timer: start, pause, resume, the two skips, stop
// and dismiss. Each keeps the rows of its change in capture's queue under
// the timer's write lock, writes them once the lock is released, and
// answers a copy of the state taken under that lock. Windows, the tray and
// events are the commands' part.
#include <cstdint>
#include <optional>
#include <string>

#include "database/change_queue.h"
#include "services/pomodoro_timer/state.h"

namespace tamrix::services::pomodoro_timer {

// The configuration a start runs with: absent numbers take their defaults
// (the long break is three short breaks). Answers nothing and sets `error`
// for a negative phase length, which would never count down to its end.
std::optional<PomodoroConfig> effective_config(const PomodoroStartInput& input, std::string& error);

struct StartResult {
  PomodoroState state;
  std::optional<int64_t> session_id;  // the session row, written now or once the database takes it
};
// Resets the timer into its first focus phase, stores the session row and
// the first focus interval. A pomodoro that was still going is closed first
// ("cancelled", its open interval "skipped"); one that had completed but was
// not dismissed is closed "completed".
StartResult start(SharedTimer& timer, database::ChangeQueue& queue, const PomodoroConfig& config, int64_t now);

PomodoroState pause(SharedTimer& timer);
PomodoroState resume(SharedTimer& timer);
PomodoroState skip_focus(SharedTimer& timer, database::ChangeQueue& queue, int64_t now);
PomodoroState skip_break(SharedTimer& timer, database::ChangeQueue& queue, int64_t now);

// Ends the pomodoro early: books the time spent in the phase, "completed"
// with manuallyStopped, skips the open interval, and closes its own session
// row as "cancelled".
PomodoroState stop(SharedTimer& timer, database::ChangeQueue& queue, int64_t now);
// Returns a completed timer to "idle" and closes its own session row as
// "completed" while that row is still running (in every status).
PomodoroState dismiss(SharedTimer& timer, database::ChangeQueue& queue, int64_t now);

// Remembers the app session last linked, so it is linked once.
void set_linked_app_session(SharedTimer& timer, std::optional<int64_t> app_session_id);

}  // namespace tamrix::services::pomodoro_timer

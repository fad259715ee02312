#include "event_loops/capture_end.h"

#include <mutex>

#include "database/change_journal.h"
#include "lib/app_state.h"
#include "support/clock.h"

namespace tamrix::event_loops {

void end_open_sessions(AppState& state, InputBaselines& baselines, int64_t at_ms) {
  const int64_t at = at_ms != 0 ? at_ms : support::clock().now_ms();
  flush_input(state, baselines, {}, at);
  state.sessions->end_everything(at);
}

void end_capture(AppState& state, InputBaselines& baselines) {
  // A signal and a lost display can both end the program: the second waits
  // for the first, and then finds nothing left (nor removes its journal).
  static std::mutex ending;
  std::lock_guard lock(ending);
  if (state.shutdown_flag->exchange(true)) return;
  const int64_t at = support::clock().now_ms();
  flush_input(state, baselines, {}, at);
  state.sessions->end_everything(at, true);
  // What the database cannot take now is kept for the next start.
  database::keep_waiting_changes(state.sessions->changes(), state.journal_path());
}

}  // namespace tamrix::event_loops

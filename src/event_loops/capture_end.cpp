#include "event_loops/capture_end.h"

#include <mutex>

#include "database/change_journal.h"
#include "lib/app_state.h"
#include "support/clock.h"

namespace tamrix::event_loops {

namespace {

// The input so far goes to the session in front, then every open row closes.
void flush_and_end(AppState& state, InputBaselines& baselines, int64_t at, bool for_exit) {
  HeldInput held(state, baselines);
  state.sessions->observe([&](auto& o) {
    held.record(o, at);
    o.end_everything(at, for_exit);
  });
}

}  // namespace

void end_open_sessions(AppState& state, InputBaselines& baselines, int64_t at_ms) {
  flush_and_end(state, baselines, at_ms != 0 ? at_ms : support::clock().now_ms(), false);
}

void end_capture(AppState& state, InputBaselines& baselines) {
  // A signal and a lost display can both end the program: the second waits
  // for the first, and then finds nothing left (nor removes its journal).
  static std::mutex ending;
  std::lock_guard lock(ending);
  if (state.shutdown_flag->exchange(true)) return;
  state.polling_wake->wake();
  const int64_t at = support::clock().now_ms();
  flush_and_end(state, baselines, at, true);
  // What the database cannot take now is kept for the next start.
  database::keep_waiting_changes(state.sessions->changes(), state.journal_path());
}

}  // namespace tamrix::event_loops

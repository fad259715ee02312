#include "event_loops/input_flush.h"

#include "lib/app_state.h"
#include "services/activity_tracker/sessions.h"

namespace tamrix::event_loops {
namespace {

struct Totals {
  uint64_t keystrokes, clicks;
};

Totals read_totals(AppState& state) {
  auto monitor = state.input_monitor.read();
  return {(*monitor)->keystroke_count(), (*monitor)->click_count()};
}

FlushedInput keep_input(AppState& state, InputBaselines& baselines,
                        const std::function<void(uint64_t, uint64_t)>& before_record, int64_t until_ms) {
  std::lock_guard lock(baselines.mutex);
  const auto totals = read_totals(state);
  FlushedInput flushed;
  flushed.keystrokes = totals.keystrokes > baselines.keystrokes ? totals.keystrokes - baselines.keystrokes : 0;
  flushed.clicks = totals.clicks > baselines.clicks ? totals.clicks - baselines.clicks : 0;
  flushed.any = flushed.keystrokes > 0 || flushed.clicks > 0;
  baselines.keystrokes = totals.keystrokes;
  baselines.clicks = totals.clicks;
  if (flushed.any) {
    if (before_record) before_record(flushed.keystrokes, flushed.clicks);
    const auto counted = services::activity_tracker::counted_input(*state.settings.read());
    state.sessions->record_input(counted, flushed.keystrokes, flushed.clicks, until_ms);
  }
  return flushed;
}

}  // namespace

FlushedInput flush_input(AppState& state, InputBaselines& baselines,
                         const std::function<void(uint64_t, uint64_t)>& before_record, int64_t until_ms) {
  const auto flushed = keep_input(state, baselines, before_record, until_ms);
  // Written once the baselines are free again.
  if (flushed.any) state.sessions->write_changes();
  return flushed;
}

void store_input_totals(AppState& state, InputBaselines& baselines) {
  std::lock_guard lock(baselines.mutex);
  const auto totals = read_totals(state);
  baselines.keystrokes = totals.keystrokes;
  baselines.clicks = totals.clicks;
}

}  // namespace tamrix::event_loops

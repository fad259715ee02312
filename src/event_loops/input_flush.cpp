#include "event_loops/input_flush.h"

#include "lib/app_state.h"

namespace tamrix::event_loops {

HeldInput::HeldInput(AppState& state, InputBaselines& baselines) : lock_(baselines.mutex), baselines_(baselines) {
  {
    auto monitor = state.input_monitor.read();
    keystrokes_ = (*monitor)->keystroke_count();
    clicks_ = (*monitor)->click_count();
  }
  counted_ = services::activity_tracker::counted_input(*state.settings.read());
}

FlushedInput HeldInput::take() {
  FlushedInput flushed;
  flushed.keystrokes = keystrokes_ > baselines_.keystrokes ? keystrokes_ - baselines_.keystrokes : 0;
  flushed.clicks = clicks_ > baselines_.clicks ? clicks_ - baselines_.clicks : 0;
  flushed.any = flushed.keystrokes > 0 || flushed.clicks > 0;
  baselines_.keystrokes = keystrokes_;
  baselines_.clicks = clicks_;
  return flushed;
}

FlushedInput HeldInput::record(services::open_sessions::OpenSessions::Observation& o, int64_t until_ms) {
  const auto flushed = take();
  if (flushed.any) o.record_input(counted_, flushed.keystrokes, flushed.clicks, until_ms);
  return flushed;
}

FlushedInput flush_input(AppState& state, InputBaselines& baselines,
                         const std::function<void(uint64_t, uint64_t)>& before_record, int64_t until_ms) {
  FlushedInput flushed;
  {
    HeldInput held(state, baselines);
    flushed = held.take();
    if (flushed.any) {
      if (before_record) before_record(flushed.keystrokes, flushed.clicks);
      state.sessions->record_input(held.counted(), flushed.keystrokes, flushed.clicks, until_ms);
    }
  }
  // Written once the baselines are free again.
  if (flushed.any) state.sessions->write_changes();
  return flushed;
}

}  // namespace tamrix::event_loops

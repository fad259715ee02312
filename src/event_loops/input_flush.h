#pragma once
// The input flush shared by the focus observer thread and the polling loop:
// read the monitor's running totals, record the increase over the totals of
// the last flush, then keep the new totals. Load, record and store happen
// under one mutex, so two threads flushing at once neither record the same
// presses twice nor lose any.
#include <cstdint>
#include <functional>
#include <mutex>

#include "lib/forward.h"
#include "services/activity_tracker/sessions.h"
#include "services/open_sessions/open_sessions.h"

namespace tamrix::event_loops {

using services::open_sessions::InputBaselines;

struct FlushedInput {
  uint64_t keystrokes = 0;  // presses since the last flush
  uint64_t clicks = 0;
  bool any = false;  // a total had grown, so counts were recorded
};

// The baselines held (their mutex, taken before the sessions' lock) and the
// monitor's totals read, for a flush that is part of a change of the open
// sessions: take() moves the baselines on and answers the increases.
class HeldInput {
 public:
  HeldInput(AppState& state, InputBaselines& baselines);
  FlushedInput take();
  // Takes the increases and records them in the session in front.
  FlushedInput record(services::open_sessions::OpenSessions::Observation& o, int64_t until_ms);
  const services::activity_tracker::CountedInput& counted() const { return counted_; }

 private:
  std::unique_lock<std::mutex> lock_;
  InputBaselines& baselines_;
  uint64_t keystrokes_ = 0, clicks_ = 0;
  services::activity_tracker::CountedInput counted_;
};

// `before_record` (optional) runs just before the counts are recorded, with
// the two increases; it may not take the baselines again. `until_ms`: the
// moment the session in front ends, when the flush is for its end (0: it
// stays open); the counts are stamped inside it.
FlushedInput flush_input(AppState& state, InputBaselines& baselines,
                         const std::function<void(uint64_t, uint64_t)>& before_record = {}, int64_t until_ms = 0);

}  // namespace tamrix::event_loops

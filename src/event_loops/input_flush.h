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
#include "services/open_sessions/open_sessions.h"

namespace tamrix::event_loops {

using services::open_sessions::InputBaselines;

struct FlushedInput {
  uint64_t keystrokes = 0;  // presses since the last flush
  uint64_t clicks = 0;
  bool any = false;  // a total had grown, so counts were recorded
};

// `before_record` (optional) runs just before the counts are recorded, with
// the two increases; it may not take the baselines again. `until_ms`: the
// moment the session in front ends, when the flush is for its end (0: it
// stays open); the counts are stamped inside it.
FlushedInput flush_input(AppState& state, InputBaselines& baselines,
                         const std::function<void(uint64_t, uint64_t)>& before_record = {}, int64_t until_ms = 0);

// Only moves the baselines to the monitor's current totals.
void store_input_totals(AppState& state, InputBaselines& baselines);

}  // namespace tamrix::event_loops

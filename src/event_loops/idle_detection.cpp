#include "event_loops/idle_detection.h"

#include "lib/app_state.h"
#include "platform/platform.h"
#include "support/clock.h"
#include "support/log.h"

namespace tamrix::event_loops {
namespace {

constexpr std::string_view kIdle = "tamrix_lib::event_loops::idle_detection";

void on_resume_from_idle(AppState& state) { state.sessions->resume_from_idle(support::clock().now_ms()); }

// Marks the user idle; answers the moment the idle began.
int64_t mark_idle(AppState& state, int64_t idle_ms, int64_t threshold, int64_t now_ms) {
  const int64_t idle_start = now_ms - idle_ms;
  log::info(kIdle, "[IDLE] User went idle (system_idle_ms={}, threshold={}, idle_start_time={})", idle_ms, threshold,
            idle_start);
  *state.is_idle.write() = true;
  return idle_start;
}

}  // namespace

std::optional<int64_t> idle_start_at_switch(AppState& state, int64_t idle_ms, int64_t at_ms) {
  const int64_t threshold = state.settings.read()->idle_timeout_ms;
  if (threshold <= 0 || idle_ms < threshold || *state.is_idle.read()) return std::nullopt;
  return mark_idle(state, idle_ms, threshold, at_ms);
}

void run_idle_check(AppState& state, platform::Platform& platform) {
  const int64_t idle_ms = platform.idle_ms();
  const int64_t threshold = state.settings.read()->idle_timeout_ms;
  if (threshold <= 0) return;
  const bool idle = *state.is_idle.read();
  if (idle_ms >= threshold && !idle) {
    state.sessions->note_idle_start(mark_idle(state, idle_ms, threshold, support::clock().now_ms()));
  } else if (idle_ms < threshold && idle) {
    log::info(kIdle, "[IDLE] User resumed from idle (system_idle_ms={}, threshold={})", idle_ms, threshold);
    *state.is_idle.write() = false;
    on_resume_from_idle(state);
  }
}

}  // namespace tamrix::event_loops

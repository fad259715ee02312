#include "event_loops/idle_detection.h"

#include "database/change_queue.h"
#include "lib/app_state.h"
#include "platform/platform.h"
#include "services/activity_tracker/break_reminder.h"
#include "services/activity_tracker/sessions.h"
#include "support/clock.h"
#include "support/debug_format.h"
#include "support/log.h"

namespace tamrix::event_loops {
namespace {

constexpr std::string_view kIdle = "tamrix_lib::event_loops::idle_detection";
constexpr std::string_view kTracker = "tamrix_lib::services::activity_tracker";

void on_resume_from_idle(AppState& state) {
  namespace at = services::activity_tracker;
  auto tracker = state.activity_tracker.write();
  const auto app_name = tracker->current_app ? std::optional<std::string>(tracker->current_app->name) : std::nullopt;
  log::info(kTracker, "[BREAK] on_resume_from_idle: is_running={}, current_app={}", tracker->is_tracking,
            support::debug_optional(app_name));
  if (tracker->is_tracking && tracker->current_app) {
    log::info(kTracker, "[BREAK] Restarting timer after idle (user resumed)");
    at::start_break_timer(tracker->break_reminder);
  } else {
    log::warn(kTracker, "[BREAK] NOT restarting timer: is_running={}, has_app={}", tracker->is_tracking,
              tracker->current_app.has_value());
  }
  // Taken even with no session open, so that no later close counts it.
  const auto last_input = at::take_idle_start(*tracker);
  const auto session = tracker->current_sub_session_id ? tracker->current_sub_session_id : tracker->current_session_id;
  if (!last_input || !session) return;
  const int64_t end = support::clock().now_ms();
  const int64_t id = *session;
  // Behind the session's own change: its row may still wait to be written.
  database::keep_write(*state.capture_pool, kTracker, end, [id, start = *last_input, end](database::Connection& conn) {
    at::record_idle_period(conn, id, start, end);
  });
}

void went_idle(AppState& state, int64_t idle_ms, int64_t threshold, int64_t now_ms) {
  const int64_t idle_start = now_ms - idle_ms;
  log::info(kIdle, "[IDLE] User went idle (system_idle_ms={}, threshold={}, idle_start_time={})", idle_ms, threshold,
            idle_start);
  *state.is_idle.write() = true;
  auto tracker = state.activity_tracker.write();
  services::activity_tracker::note_idle_start(*tracker, idle_start);
  log::debug(kTracker, "[IDLE] User went idle (start_time={}), break timer reset", idle_start);
}

}  // namespace

void note_idle_before_switch(AppState& state, int64_t idle_ms, int64_t at_ms) {
  const int64_t threshold = state.settings.read()->idle_timeout_ms;
  if (threshold <= 0 || idle_ms < threshold || *state.is_idle.read()) return;
  went_idle(state, idle_ms, threshold, at_ms);
}

void run_idle_check(AppState& state, platform::Platform& platform) {
  const int64_t idle_ms = platform.idle_ms();
  const int64_t threshold = state.settings.read()->idle_timeout_ms;
  if (threshold <= 0) return;
  const bool idle = *state.is_idle.read();
  if (idle_ms >= threshold && !idle) {
    went_idle(state, idle_ms, threshold, support::clock().now_ms());
  } else if (idle_ms < threshold && idle) {
    log::info(kIdle, "[IDLE] User resumed from idle (system_idle_ms={}, threshold={})", idle_ms, threshold);
    *state.is_idle.write() = false;
    on_resume_from_idle(state);
  }
}

}  // namespace tamrix::event_loops

#include "event_loops/capture_end.h"

#include "database/change_queue.h"
#include "lib/app_state.h"
#include "services/activity_tracker/sessions.h"
#include "services/browser_tracker/tracker.h"
#include "services/project_tracker/tracker.h"
#include "support/clock.h"

namespace tamrix::event_loops {

void end_open_sessions(AppState& state, InputBaselines& baselines, int64_t at_ms) {
  auto& db = *state.capture_pool;
  const int64_t at = at_ms != 0 ? at_ms : support::clock().now_ms();
  flush_input(state, baselines, {}, at);
  if (state.browser_tracker.read()->bundle_id) {
    auto tabs = state.browser_tracker.write();
    if (services::browser_tracker::end_browser_session(*tabs, db, at)) services::browser_tracker::forget_browser_app(*tabs);
  }
  if (state.project_tracker.read()->bundle_id)
    services::project_tracker::end_project_session(*state.project_tracker.write(), db, at);
  services::activity_tracker::end_current_app_session(*state.activity_tracker.write(), db, at);
}

void end_capture(AppState& state, InputBaselines& baselines) {
  *state.shutdown_flag = true;
  end_open_sessions(state, baselines);
  database::session_changes(*state.capture_pool).write_waiting(true);
}

std::shared_ptr<InputBaselines> capture_baselines() {
  static auto* baselines = new std::shared_ptr<InputBaselines>(std::make_shared<InputBaselines>());
  return *baselines;
}

}  // namespace tamrix::event_loops

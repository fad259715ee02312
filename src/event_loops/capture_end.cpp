#include "event_loops/capture_end.h"

#include "lib/app_state.h"
#include "services/activity_tracker/sessions.h"
#include "services/browser_tracker/tracker.h"
#include "services/project_tracker/tracker.h"
#include "support/clock.h"
#include "support/log.h"
#include "tracking/classification.h"

namespace tamrix::event_loops {

void end_open_sessions(AppState& state, InputBaselines& baselines) {
  std::optional<std::string> left_bundle;
  {
    auto tracker = state.activity_tracker.read();
    if (tracker->current_app) left_bundle = tracker->current_app->bundle_id;
  }
  flush_input(state, baselines);
  auto& db = *state.capture_pool;
  if (state.browser_tracker.read()->bundle_id) {
    auto tabs = state.browser_tracker.write();
    if (services::browser_tracker::end_browser_session(*tabs, db)) {
      tabs->bundle_id.reset();
      tabs->app_name.reset();
    }
  }
  if (state.project_tracker.read()->bundle_id)
    services::project_tracker::end_project_session(*state.project_tracker.write(), db);
  if (left_bundle && tracking::is_ide_app(*left_bundle)) {
    // Any other project row of this run still open; earlier runs' rows keep
    // the end their run gave them.
    try {
      auto conn = db.get_connection();
      auto& st = conn->cached(
          "UPDATE app_sessions SET end_time = ?1, duration_ms = ?1 - start_time "
          "WHERE session_type = 'project' AND duration_ms = 0 AND id > ?2");
      st.bind(1, support::clock().now_ms());
      st.bind(2, state.last_row_of_earlier_runs);
      st.exec();
    } catch (const std::exception& err) {
      log::error("tamrix_lib::tracking::sessions", "Failed to end project sessions: {}", err.what());
    }
  }
  services::activity_tracker::end_current_app_session(*state.activity_tracker.write(), db);
}

void end_capture(AppState& state, InputBaselines& baselines) {
  *state.shutdown_flag = true;
  end_open_sessions(state, baselines);
}

std::shared_ptr<InputBaselines> capture_baselines() {
  static auto* baselines = new std::shared_ptr<InputBaselines>(std::make_shared<InputBaselines>());
  return *baselines;
}

}  // namespace tamrix::event_loops

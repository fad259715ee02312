#include "event_loops/capture_end.h"

#include "lib/app_state.h"
#include "services/activity_tracker/sessions.h"
#include "services/browser_tracker/tracker.h"
#include "services/project_tracker/tracker.h"

namespace tamrix::event_loops {

void end_open_sessions(AppState& state, InputBaselines& baselines) {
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

// tracker_start, tracker_stop, tracker_status, tracker_get_current_app: the
// interface's switch for the activity tracker. They start and stop the
// bookkeeping only; the capture threads run on regardless.
#include <atomic>
#include <chrono>
#include <system_error>
#include <thread>

#include "commands/tracker/capture_commands.h"
#include "lib/app_state.h"
#include "services/activity_tracker/sessions.h"
#include "services/browser_tracker/tracker.h"
#include "support/clock.h"
#include "support/log.h"

namespace tamrix::commands {
namespace {

constexpr std::string_view kTarget = "tamrix_lib::commands::tracker";

// Set by tracker_start, cleared by tracker_stop; the background thread runs
// while it is set.
std::atomic<bool> g_tracker_polling{false};

void run_background_polling(AppState* state) {
  log::info(kTarget, "Background polling thread started");
  while (g_tracker_polling) {
    if (state) state->activity_tracker.write();
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  log::info(kTarget, "Background polling thread stopped");
}

lib::Reply tracker_start(const lib::Args&, lib::CommandContext& ctx) {
  log::info(kTarget, "tracker_start called");
  {
    auto tracker = ctx.state->activity_tracker.write();
    services::activity_tracker::start_activity_tracker(*tracker, *ctx.state->pool, ctx.platform);
  }
  if (!g_tracker_polling.exchange(true)) {
    try {
      std::thread(run_background_polling, ctx.state).detach();
    } catch (const std::system_error&) {
      // The flag stays set: later starts do not try again before a stop.
      return lib::Reply::fail("failed to spawn thread");
    }
  }
  return lib::Reply::ok(true);
}

lib::Reply tracker_stop(const lib::Args&, lib::CommandContext& ctx) {
  log::info(kTarget, "tracker_stop called");
  g_tracker_polling = false;
  {
    auto browser = ctx.state->browser_tracker.write();
    services::browser_tracker::end_browser_session(*browser, *ctx.state->pool);
    browser->bundle_id.reset();
    browser->app_name.reset();
  }
  auto tracker = ctx.state->activity_tracker.write();
  if (tracker->is_tracking) {
    namespace at = services::activity_tracker;
    tracker->is_tracking = false;
    if (tracker->current_app && tracker->current_session_id && tracker->session_start) {
      const int64_t now = support::clock().now_ms();
      at::end_app_session(*ctx.state->pool, *tracker->current_session_id, *tracker->session_start, now);
      at::record_app_event(*tracker, *ctx.state->pool, at::AppEventKind::Deactivated, *tracker->current_app, now);
    }
    tracker->current_app.reset();
    tracker->current_session_id.reset();
    tracker->session_start.reset();
    log::info("tamrix_lib::services::activity_tracker", "Activity tracker stopped");
  }
  return lib::Reply::ok(true);
}

lib::Reply tracker_status(const lib::Args&, lib::CommandContext& ctx) {
  return lib::Reply::ok(ctx.state->activity_tracker.read()->is_tracking);
}

lib::Reply tracker_get_current_app(const lib::Args&, lib::CommandContext& ctx) {
  const auto app = ctx.state->activity_tracker.read()->current_app;
  if (!app) return lib::Reply::ok(nullptr);
  Json j = Json::object();
  j["name"] = app->name;
  j["bundleId"] = app->bundle_id;
  j["pid"] = app->pid;
  if (app->window_title) j["windowTitle"] = *app->window_title;
  if (app->app_path) j["appPath"] = *app->app_path;
  return lib::Reply::ok(std::move(j));
}

}  // namespace

void register_tracker_control_commands(lib::CommandTable& table) {
  table.add("tracker_start", lib::RunMode::Task, tracker_start);
  table.add("tracker_stop", lib::RunMode::Task, tracker_stop);
  table.add("tracker_status", lib::RunMode::Task, tracker_status);
  table.add("tracker_get_current_app", lib::RunMode::Task, tracker_get_current_app);
}

}  // namespace tamrix::commands

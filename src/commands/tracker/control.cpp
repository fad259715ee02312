// tracker_start, tracker_stop, tracker_status, tracker_get_current_app: the
// interface's switch for the activity tracker. They start and stop the
// bookkeeping only; the capture threads run on regardless.
#include <system_error>

#include "commands/tracker/capture_commands.h"
#include "event_loops/app_observer.h"
#include "lib/app_state.h"
#include "services/activity_tracker/sessions.h"
#include "services/browser_tracker/tracker.h"
#include "support/log.h"

namespace tamrix::commands {
namespace {

constexpr std::string_view kTarget = "tamrix_lib::commands::tracker";

lib::Reply tracker_start(const lib::Args&, lib::CommandContext& ctx) {
  log::info(kTarget, "tracker_start called");
  {
    auto tracker = ctx.state->activity_tracker.write();
    services::activity_tracker::start_activity_tracker(*tracker, *ctx.state->capture_pool, ctx.platform,
                                                         event_loops::front_app_for_tracker);
  }
  try {
    ctx.state->tracker_polling.start(ctx.state->activity_tracker);
  } catch (const std::system_error&) {
    // It counts as running: later starts do not try again before a stop.
    return lib::Reply::fail("failed to spawn thread");
  }
  return lib::Reply::ok(true);
}

lib::Reply tracker_stop(const lib::Args&, lib::CommandContext& ctx) {
  log::info(kTarget, "tracker_stop called");
  ctx.state->tracker_polling.stop();
  {
    auto browser = ctx.state->browser_tracker.write();
    services::browser_tracker::end_browser_session(*browser, *ctx.state->capture_pool);
    services::browser_tracker::forget_browser_app(*browser);
  }
  services::activity_tracker::stop_activity_tracker(*ctx.state->activity_tracker.write(), *ctx.state->capture_pool);
  return lib::Reply::ok(true);
}

lib::Reply tracker_status(const lib::Args&, lib::CommandContext& ctx) {
  return lib::Reply::ok(ctx.state->activity_tracker.read()->is_tracking);
}

lib::Reply tracker_get_current_app(const lib::Args&, lib::CommandContext& ctx) {
  const auto app = ctx.state->activity_tracker.read()->current_app;
  if (!app) return lib::Reply::ok(nullptr);
  return lib::Reply::ok(support::to_json(*app));
}

}  // namespace

void register_tracker_control_commands(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Task, {
      TAMRIX_COMMAND(tracker_start, bool).on_page("tracker.start"),
      TAMRIX_COMMAND(tracker_stop, bool).on_page("tracker.stop"),
      TAMRIX_COMMAND(tracker_status, bool).on_page("tracker.isTracking"),
      TAMRIX_COMMAND(tracker_get_current_app, std::optional<services::activity_tracker::CurrentApp>)
          .on_page("tracker.getCurrentApp"),
  });
}

}  // namespace tamrix::commands

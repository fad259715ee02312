// tracker_start, tracker_stop, tracker_status, tracker_get_current_app: the
// interface's switch for the activity tracker. They start and stop the
// bookkeeping only; the capture threads run on regardless.
#include <system_error>

#include "commands/tracker/capture_commands.h"
#include "event_loops/app_observer.h"
#include "lib/app_state.h"
#include "services/activity_tracker/sessions.h"
#include "support/log.h"

namespace tamrix::commands {
namespace {

constexpr std::string_view kTarget = "tamrix_lib::commands::tracker";

lib::Reply tracker_start(const lib::Args&, lib::CommandContext& ctx) {
  log::info(kTarget, "tracker_start called");
  std::vector<services::activity_tracker::CurrentApp> running;
  std::optional<services::activity_tracker::CurrentApp> front;
  if (ctx.platform) {
    running = services::activity_tracker::get_running_apps(*ctx.platform);
    front = event_loops::front_app_for_tracker(*ctx.platform);
  }
  ctx.state->sessions->start(running, std::move(front));
  try {
    ctx.state->tracker_polling.start([&sessions = *ctx.state->sessions] { sessions.is_tracking(); });
  } catch (const std::system_error&) {
    // It counts as running: later starts do not try again before a stop.
    return lib::Reply::fail("failed to spawn thread");
  }
  return lib::Reply::ok(true);
}

lib::Reply tracker_stop(const lib::Args&, lib::CommandContext& ctx) {
  log::info(kTarget, "tracker_stop called");
  ctx.state->tracker_polling.stop();
  ctx.state->sessions->stop();
  return lib::Reply::ok(true);
}

lib::Reply tracker_status(const lib::Args&, lib::CommandContext& ctx) {
  return lib::Reply::ok(ctx.state->sessions->is_tracking());
}

lib::Reply tracker_get_current_app(const lib::Args&, lib::CommandContext& ctx) {
  const auto app = ctx.state->sessions->current_app();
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

// input_start, input_stop, input_status: the counting flag the interface
// drives. They touch only that flag, never the input source itself.
// input_available: whether the desktop can count keys and clicks at all.
#include "commands/tracker/capture_commands.h"
#include "lib/app_state.h"
#include "platform/permissions.h"
#include "platform/platform.h"
#include "support/log.h"

namespace tamrix::commands {
namespace {

constexpr std::string_view kCommands = "tamrix_lib::commands::tracker";
constexpr std::string_view kMonitor = "tamrix_lib::services::input_monitor";

lib::Reply input_start(const lib::Args&, lib::CommandContext& ctx) {
  log::info(kCommands, "input_start called");
  auto monitor = ctx.state->counting_input_monitor.write();
  if (!monitor->running) {
    const bool granted = platform::check_accessibility(ctx.platform, false);
    if (!granted) log::warn(kMonitor, "Accessibility permission not granted - input monitoring disabled");
    monitor->running = true;
    log::info(kMonitor, "Input monitor started (counting mode), accessibility: {}", granted);
  }
  return lib::Reply::ok(true);
}

lib::Reply input_stop(const lib::Args&, lib::CommandContext& ctx) {
  log::info(kCommands, "input_stop called");
  auto monitor = ctx.state->counting_input_monitor.write();
  services::input_monitor::stop_input_monitor(*monitor);
  return lib::Reply::ok(true);
}

lib::Reply input_status(const lib::Args&, lib::CommandContext& ctx) {
  return lib::Reply::ok(ctx.state->counting_input_monitor.read()->running.load());
}

// A Wayland compositor tells no program of the keys typed into others:
// there the page shows the counts as not available rather than as 0.
lib::Reply input_available(const lib::Args&, lib::CommandContext& ctx) {
  return lib::Reply::ok(ctx.platform && ctx.platform->counts_input());
}

}  // namespace

void register_input_commands(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Task, {
      TAMRIX_COMMAND(input_start, bool).on_page("input.start"),
      TAMRIX_COMMAND(input_stop, bool).on_page("input.stop"),
      TAMRIX_COMMAND(input_status, bool).on_page("input.isMonitoring"),
      TAMRIX_COMMAND(input_available, bool).on_page("input.isAvailable"),
  });
}

}  // namespace tamrix::commands

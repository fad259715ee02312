// tracker_get_recording_status, and the event that follows it.
#include "commands/tracker/recording.h"

#include "commands/tracker/capture_commands.h"
#include "lib/app_state.h"
#include "shell/shell.h"

namespace tamrix::commands {
namespace {

RecordingStatus status_of(const database::Unwritable& why, const AppState& state) {
  return {!why.has_value(), why, state.capture_pool->path()};
}

lib::Reply tracker_get_recording_status(const lib::Args&, lib::CommandContext& ctx) {
  return lib::Reply::ok(support::to_json(recording_status(*ctx.state)));
}

}  // namespace

RecordingStatus recording_status(const AppState& state) {
  return status_of(state.sessions->changes().unwritable(), state);
}

void tell_page_of_recording(shell::Shell& shell, AppState& state) {
  state.sessions->changes().watch_writability([&shell, &state](const database::Unwritable& why) {
    shell.emit(kRecordingChanged, support::to_json(status_of(why, state)));
  });
}

void register_recording_commands(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Task, {
      TAMRIX_COMMAND(tracker_get_recording_status, RecordingStatus).on_page("tracker.getRecordingStatus"),
  });
}

}  // namespace tamrix::commands

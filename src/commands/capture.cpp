#include "commands/registry.h"
#include "commands/tracker/capture_commands.h"

namespace tamrix::commands {

void register_capture_commands(lib::CommandTable& table) {
  register_tracker_control_commands(table);
  register_input_commands(table);
  register_recording_commands(table);
  register_icon_commands(table);
}

}  // namespace tamrix::commands

#pragma once
// The capture commands: tracker_start, tracker_stop, tracker_status and
// tracker_get_current_app (tracker/control.cpp), input_start, input_stop and
// input_status (input.cpp), tracker_get_recording_status (tracker/recording.cpp)
// and app_get_icon (icons.cpp).
#include <optional>
#include <string>
#include <string_view>

#include "lib/dispatcher.h"

namespace tamrix::commands {

void register_tracker_control_commands(lib::CommandTable& table);
void register_input_commands(lib::CommandTable& table);
void register_recording_commands(lib::CommandTable& table);
void register_icon_commands(lib::CommandTable& table);

// The cached icon's file name: every character outside [A-Za-z0-9._-]
// becomes "_", then ".png"; none for "." and "..", so that no identifier
// names a file outside the icons folder.
std::optional<std::string> icon_file_name(std::string_view bundle_id);

}  // namespace tamrix::commands

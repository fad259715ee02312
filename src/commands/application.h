#pragma once
// The application core's command families, one file each; registered together
// by register_application_commands.
#include "lib/dispatcher.h"

namespace tamrix::commands {

void register_app_commands(lib::CommandTable& table);         // app_
void register_window_commands(lib::CommandTable& table);      // window_
void register_autostart_commands(lib::CommandTable& table);   // autostart_
void register_permission_commands(lib::CommandTable& table);  // permission_

}  // namespace tamrix::commands

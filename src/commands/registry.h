#pragma once
#include "lib/dispatcher.h"

namespace tamrix::commands {

// One registration function per command family; register_all calls each.
void register_settings_commands(lib::CommandTable& table);
void register_categories_commands(lib::CommandTable& table);  // category_ and the default tables
void register_goals_commands(lib::CommandTable& table);  // goals_ and habits_
void register_pomodoro_commands(lib::CommandTable& table);  // pomodoro_
void register_application_commands(lib::CommandTable& table);  // app_, window_, autostart_, permission_
void register_capture_commands(lib::CommandTable& table);  // tracker_ control, input_, app_get_icon
void register_export_commands(lib::CommandTable& table);  // export_

void register_all(lib::CommandTable& table);

}  // namespace tamrix::commands

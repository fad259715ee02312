#pragma once
#include "lib/dispatcher.h"

namespace tamrix::commands {

// One registration function per command family; register_all calls each.
void register_settings_commands(lib::CommandTable& table);
void register_categories_commands(lib::CommandTable& table);  // category_ and the default tables
void register_goals_commands(lib::CommandTable& table);  // goals_ and habits_
void register_pomodoro_commands(lib::CommandTable& table);  // pomodoro_
void register_application_commands(lib::CommandTable& table);  // app_, window_, autostart_, permission_
void register_capture_commands(lib::CommandTable& table);  // tracker_ control and recording, input_, app_get_icon
// tracker_ events, app lists, statistics, clearing and summaries
void register_report_commands(lib::CommandTable& table);
void register_project_commands(lib::CommandTable& table);  // project_
void register_browser_commands(lib::CommandTable& table);  // browser_
void register_timeline_commands(lib::CommandTable& table);  // tracker_get_timeline, tracker_get_context_switch_stats
void register_productivity_commands(lib::CommandTable& table);  // tracker_get_productivity_score
void register_export_commands(lib::CommandTable& table);  // export_

void register_all(lib::CommandTable& table);

}  // namespace tamrix::commands

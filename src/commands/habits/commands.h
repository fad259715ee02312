#pragma once
// Registration of the habit command families, one per file.
#include "lib/dispatcher.h"

namespace tamrix::commands::habits {
void register_rest_day_commands(lib::CommandTable& table);     // rest_days_commands.cpp
void register_active_days_commands(lib::CommandTable& table);  // active_days.cpp
void register_habit_list_commands(lib::CommandTable& table);   // get_all.cpp
void register_calendar_commands(lib::CommandTable& table);     // calendar.cpp
}  // namespace tamrix::commands::habits

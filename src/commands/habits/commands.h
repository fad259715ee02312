#pragma once
// Registration of the habit command families, one per file.
#include "lib/dispatcher.h"

namespace tamrix::commands::habits {
void register_rest_day_commands(lib::CommandTable& table);     // rest_days_commands.cpp
void register_active_days_commands(lib::CommandTable& table);  // active_days.cpp
}  // namespace tamrix::commands::habits

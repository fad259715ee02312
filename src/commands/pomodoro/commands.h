#pragma once
// Registration of the pomodoro command families, one per file.
#include "lib/dispatcher.h"

namespace tamrix::commands::pomodoro {
void register_lifecycle_commands(lib::CommandTable& table);    // lifecycle.cpp
void register_query_commands(lib::CommandTable& table);        // queries.cpp
void register_custom_app_commands(lib::CommandTable& table);   // custom_apps.cpp
}  // namespace tamrix::commands::pomodoro

#pragma once
// Registration of the goal command families, one per file.
#include "lib/dispatcher.h"

namespace tamrix::commands::goals {
void register_crud_commands(lib::CommandTable& table);       // crud.cpp
void register_progress_commands(lib::CommandTable& table);   // progress.cpp
void register_extension_commands(lib::CommandTable& table);  // extensions.cpp
void register_limit_commands(lib::CommandTable& table);      // limits.cpp
void register_history_commands(lib::CommandTable& table);    // history.cpp
void register_session_commands(lib::CommandTable& table);    // sessions.cpp
}  // namespace tamrix::commands::goals

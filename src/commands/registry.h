#pragma once
#include "lib/dispatcher.h"

namespace tamrix::commands {

// One registration function per command family; register_all calls each.
void register_settings_commands(lib::CommandTable& table);

void register_all(lib::CommandTable& table);

}  // namespace tamrix::commands

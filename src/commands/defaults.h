#pragma once
#include "lib/dispatcher.h"

namespace tamrix::commands {

// get_all_app_defaults, get_all_domain_defaults, save_app_defaults,
// save_domain_defaults, get_defaults_path: cheap, answered on the main thread.
// Registered by register_categories_commands.
void register_defaults_commands(lib::CommandTable& table);

}  // namespace tamrix::commands

#include "commands/application.h"

#include "commands/registry.h"

namespace tamrix::commands {

void register_application_commands(lib::CommandTable& table) {
  register_app_commands(table);
  register_window_commands(table);
  register_autostart_commands(table);
  register_permission_commands(table);
}

}  // namespace tamrix::commands

#include "commands/pomodoro/commands.h"

#include "commands/registry.h"

namespace tamrix::commands {

void register_pomodoro_commands(lib::CommandTable& table) {
  pomodoro::register_lifecycle_commands(table);
  pomodoro::register_query_commands(table);
  pomodoro::register_custom_app_commands(table);
}

}  // namespace tamrix::commands

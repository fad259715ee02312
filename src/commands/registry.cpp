#include "commands/registry.h"

namespace tamrix::commands {

void register_all(lib::CommandTable& table) {
  register_settings_commands(table);
}

}  // namespace tamrix::commands

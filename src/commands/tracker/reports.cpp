#include "commands/registry.h"
#include "commands/tracker/report_commands.h"

namespace tamrix::commands {

void register_report_commands(lib::CommandTable& table) {
  tracker::register_event_commands(table);
  tracker::register_app_list_commands(table);
  tracker::register_clear_data_command(table);
  tracker::register_summary_commands(table);
}

}  // namespace tamrix::commands

#include "commands/registry.h"

namespace tamrix::commands {

void register_all(lib::CommandTable& table) {
  register_settings_commands(table);
  register_categories_commands(table);
  register_pomodoro_commands(table);
  register_goals_commands(table);
  register_application_commands(table);
  register_capture_commands(table);
  register_report_commands(table);
  register_project_commands(table);
  register_browser_commands(table);
  register_timeline_commands(table);
  register_productivity_commands(table);
  register_export_commands(table);
}

}  // namespace tamrix::commands

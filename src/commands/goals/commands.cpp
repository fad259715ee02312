#include "commands/goals/commands.h"
#include "commands/habits/commands.h"

#include "commands/registry.h"

namespace tamrix::commands {

// Goals and the habit commands built on them share one registration.
void register_goals_commands(lib::CommandTable& table) {
  goals::register_crud_commands(table);
  goals::register_progress_commands(table);
  goals::register_extension_commands(table);
  goals::register_limit_commands(table);
  goals::register_history_commands(table);
  goals::register_session_commands(table);
  habits::register_rest_day_commands(table);
  habits::register_active_days_commands(table);
  habits::register_habit_list_commands(table);
  habits::register_calendar_commands(table);
}

}  // namespace tamrix::commands

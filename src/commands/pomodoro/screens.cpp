#include "commands/pomodoro/screens.h"

#include "app_setup/windows.h"

namespace tamrix::commands::pomodoro {

void bring_back_main_window(shell::Shell& shell) {
  app_setup::show_main_window(shell);
}

}  // namespace tamrix::commands::pomodoro

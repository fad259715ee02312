#include "commands/pomodoro/screens.h"

#include "shell/windows.h"

namespace tamrix::commands::pomodoro {

void bring_back_main_window(shell::Shell& shell) {
  shell::show_main_window(shell);
}

}  // namespace tamrix::commands::pomodoro

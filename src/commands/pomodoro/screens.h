#pragma once
// Window steps shared by the commands that end a pomodoro.
#include "shell/shell.h"

namespace tamrix::commands::pomodoro {

// Regular policy, main window shown and focused; failures are ignored and a
// missing main window is left alone.
void bring_back_main_window(shell::Shell& shell);

}  // namespace tamrix::commands::pomodoro

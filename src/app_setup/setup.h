#pragma once
// The one-time initialisation inside the running shell: the data folder, the
// shared state, the default tables, the tray, the shortcut, the main-window
// listener, and the main window unless started hidden.
#include <functional>
#include <memory>

#include "app_setup/start_failure.h"
#include "event_loops/capture_startup.h"
#include "lib/forward.h"
#include "shell/shell.h"

namespace tamrix::app_setup {

struct SetupResult {
  std::unique_ptr<AppState> state;
  // What capture shares with the window events for the whole run.
  event_loops::CaptureLinks capture;
  bool main_listener_attached = false;
};

// Shows a failed start to the user (a message window) before the end.
using StartFailureNotice = std::function<void(const StartFailureText&)>;

// Runs on the main thread once the shell runs (`main` is built at its first
// show). Ends the process on the failures the program cannot run without (a
// database that cannot be opened is told through `notice` first); answers
// the tray's failure. `state` is filled before anything that needs it.
// Capture starts (two seconds later, on its own thread) only with a platform.
shell::Outcome setup_app(shell::Shell& shell, platform::Platform* platform, bool hidden, SetupResult& result,
                         const StartFailureNotice& notice = {});

}  // namespace tamrix::app_setup

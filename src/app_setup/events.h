#pragma once
// How the program answers the shell's application and window events: a
// closed main window hides to the tray, an exit the program did not ask for is
// refused, a second launch brings the main window back and lifts blocking,
// and a request of the system to end (a logout's SIGTERM) first closes the
// open sessions. All run on the main thread.
#include <string_view>

#include "event_loops/app_observer.h"
#include "lib/forward.h"
#include "shell/host.h"

namespace tamrix::app_setup {

// Answers true to prevent the exit. `state` is null until setup has run.
bool handle_run_event(shell::Shell& shell, AppState* state, const shell::RunEvent& event);

// The orderly end, on a thread of its own: capture stops, the open
// sessions are closed at the current time and the input counts recorded,
// then the program exits with 0.
void end_in_order(shell::Shell& shell, AppState& state);

// Sees every window's events and acts on `main` only; answers true to
// prevent the close. The main window gaining focus puts the program itself
// in `front`, capture's record of the front application.
bool handle_window_event(shell::Shell& shell, std::string_view label, const shell::WindowEvent& event,
                         event_loops::CurrentAppCache& front);

// The main window shown or hidden: capture's polling follows (every second
// while the page may read its counts). `state` is null until setup has run.
void follow_main_window(AppState* state, const shell::WindowEvent& event);

// Attached to `main` by the setup hook: the page reloads its data whenever
// the main window gains focus.
void main_window_listener(shell::Shell& shell, const shell::WindowEvent& event);

}  // namespace tamrix::app_setup

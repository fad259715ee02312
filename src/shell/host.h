#pragma once
// Assembling and running the desktop shell: what start-up asks of it before
// its event loop owns the main thread. The GTK shell implements it beside
// Shell; every handler registered here is called on the main thread.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/shell.h"

namespace tamrix::lib {
struct AppContext;
struct CommandCall;
}  // namespace tamrix::lib

namespace tamrix::shell {

// The shell's plug-ins, registered in start-up order.
enum class Plugin {
  Opener,          // opens addresses and files with the system's handlers
  Notification,    // desktop notifications
  GlobalShortcut,  // system-wide key combinations, registered later by the setup hook
  Os,              // operating-system facts for the page
  Dialog,          // open and save panels
  Autostart,       // launch at login
};

struct PluginSettings {
  std::vector<std::string> launch_args;  // Autostart: the arguments of the login launch
};

struct WindowEvent {
  // Shown and Hidden: the window was mapped or unmapped, or minimised
  // (Hidden) and brought back (Shown).
  enum class Kind { CloseRequested, FocusGained, Shown, Hidden };
  Kind kind;
};

struct RunEvent {
  // Reopen: the program was launched again while running.
  // ExitRequested: the loop is about to end; exit_code is set for the
  // program's own exit and absent when the desktop asks.
  // EndRequested: the system asks the process to end (SIGTERM at logout or
  // shutdown, SIGINT, SIGHUP). A handler that answers true ends the program
  // itself (Shell::exit) once it has closed what is open; false lets the
  // shell end it now. A second such request ends the process at once.
  // DisplayLost: the display went away (the X server or the compositor
  // ended). The handler closes what is open at once, on the calling thread
  // and without any window; the shell then ends the process.
  enum class Kind { Reopen, ExitRequested, EndRequested, DisplayLost };
  Kind kind;
  std::optional<int> exit_code;
};

class Host {
 public:
  virtual ~Host() = default;

  virtual void add_plugin(Plugin plugin, PluginSettings settings = {}) = 0;
  // Runs once at the loop's ready event; a failure ends the loop (see
  // start_failure). The context's `main` window is built by its first show
  // (at once under automation).
  virtual void on_setup(std::function<Outcome(Shell&)> hook) = 0;
  // Sees the events of every window; answers true to prevent a close.
  virtual void on_window_event(std::function<bool(Shell&, std::string_view label, const WindowEvent&)> handler) = 0;
  // The single handler of the page's own commands (names without "plugin:");
  // answers false for a name it does not know.
  virtual void on_command(std::function<bool(Shell&, lib::CommandCall)> dispatcher) = 0;
  // At most `threads` tasks of the task pool run at once; later ones wait
  // their turn. Set before build.
  virtual void limit_tasks(int threads) = 0;
  // For a start that shows the main window: its page starts loading, unshown,
  // as soon as build has the display, so that the page's processes start
  // while the rest of the start runs; its first show shows it. Set before
  // build; a host that cannot does nothing.
  virtual void load_main_early() {}
  // Builds the application from the context; the text on failure.
  virtual Outcome build(const lib::AppContext& context) = 0;
  // Runs the event loop until an exit goes through; answers the exit code.
  // `on_run_event` answers true to prevent an exit.
  virtual int run(std::function<bool(Shell&, const RunEvent&)> on_run_event) = 0;
  // Once run has returned: why the program never started (its main window
  // could not be made, or the setup hook failed), else nothing.
  virtual Outcome start_failure() const = 0;
  // An error the user must acknowledge before the program ends, in a message
  // window of its own (`heading` in bold above `body`); returns once it is
  // dismissed. Main thread, also before any window is shown.
  virtual void show_error(std::string_view title, std::string_view heading, std::string_view body) = 0;
};

}  // namespace tamrix::shell

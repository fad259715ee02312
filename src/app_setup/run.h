#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tamrix {
namespace platform {
class Platform;
}
namespace shell {
class Host;
}
}  // namespace tamrix

namespace tamrix::lib {
struct AssetTable;
}

namespace tamrix::app_setup {

struct StartOptions {
  bool hidden = false;  // started by launch at login: no window at start
};

// What the command line asks: a start (--hidden and --toggle shape it), the
// usage, or the version; the first argument that is none of these.
struct CommandLine {
  enum class Action { Start, Help, Version };
  Action action = Action::Start;
  std::string unknown;
};
CommandLine read_command_line(const std::vector<std::string>& args);  // args[0] is the program
const char* usage_text();

// True when any argument, the program path included, is exactly "--hidden".
bool scan_hidden(const std::vector<std::string>& args);

// Sends what libraries log through GLib (the toolkit, the web view, the tray)
// through the program's own filter and output, the log domain as the target.
// Once per process; later calls do nothing.
void route_library_logs();

// "<message>: <error>" (or the message alone) as one line on standard error.
void write_fatal_line(const std::string& message, const std::string& error = {});

// Ends the process at once: the fatal line, no clean-up.
[[noreturn]] void fatal(const std::string& message, const std::string& error = {});

// Ends a start that may not go on (another copy holds the data folder):
// `reason` on standard error and in the host's message window (a start at
// login has no terminal), exit status 1, nothing written.
[[noreturn]] void refuse_start(shell::Host& host, const std::string& reason);

using PlatformFactory = std::function<std::unique_ptr<platform::Platform>()>;

// The program: logging, the data folder claimed for this copy (a second
// start shows the first copy's window or is refused), the start-up flag, the desktop platform (made once
// logging exists), the shell's plug-ins and handlers, the compiled-in
// context, then the shell's event loop. Ends the process with the loop's exit
// code and runs no clean-up; it never returns.
[[noreturn]] void run(const std::vector<std::string>& args, shell::Host& host, const lib::AssetTable& page,
                      const PlatformFactory& make_platform);

}  // namespace tamrix::app_setup

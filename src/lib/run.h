#pragma once
#include <string>
#include <vector>

namespace tamrix::lib {

struct StartOptions {
  bool hidden = false;  // started by launch at login: no window at start
};

// True when any argument, the program path included, is exactly "--hidden".
bool scan_hidden(const std::vector<std::string>& args);

// Ends the process at once: "<message>: <error>" on standard error, no clean-up.
[[noreturn]] void fatal(const std::string& message, const std::string& error = {});

// The program: logging, the start-up flag, then the application. Returns the
// process exit code.
int run(const std::vector<std::string>& args);

}  // namespace tamrix::lib

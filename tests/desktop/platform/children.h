#pragma once
// Programs a desktop test starts beside the one it tests: a private X
// server, a window manager, terminals, browsers.
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace tamrix::testkit {

using ChildEnv = std::vector<std::pair<std::string, std::string>>;

// The system's data and configuration folders: a test's own data folders
// hold only its fixture, and a window manager needs the system's themes.
const ChildEnv& system_folders();

bool on_path(const char* tool);

// A child that dies with the test, on `display` when given, with `env` set
// (an empty value unsets). Without `keep_fd` its output goes nowhere unless
// `chatty`.
pid_t spawn(const std::vector<std::string>& argv, const std::string& display = "", int keep_fd = -1,
            const ChildEnv& env = {}, bool chatty = false);

// SIGTERM, and SIGKILL when it is still there after 5 s; then reaped.
void end(pid_t pid);

std::string output_of(const std::string& command);

}  // namespace tamrix::testkit

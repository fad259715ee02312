#pragma once
// Logging: one line per record on standard output,
// "<time> <LEVEL> <target>: <message>", filtered per target by directives
// read from TAMRIX_LOG ("info", "tamrix_lib::database=debug", comma-separated).
// Control characters in a message are written as escapes ("\n", "\u{1b}"):
// a title or name from another program cannot forge a line or drive the
// terminal.
#include <fmt/format.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix::log {

enum class Level { Off = 0, Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

struct Directive {
  std::string target;  // empty: every target
  Level level;
};

struct ParsedFilter {
  std::vector<Directive> directives;  // never empty: ERROR for all by default
  std::vector<std::string> rejected;  // notes for pieces that did not parse
};

// Parses the filter text. Empty pieces are skipped, bad ones noted and
// skipped; with nothing left the filter is ERROR for every target.
ParsedFilter parse_filter(std::string_view text);

// Whether a record of `level` for `target` passes `directives`: the directive
// with the longest matching target wins; a target matches itself and every
// module path below it ("a::b" covers "a::b::c", not "a::bc").
bool passes(const std::vector<Directive>& directives, std::string_view target, Level level);

// Installs the process-wide output from the environment (TAMRIX_LOG, NO_COLOR).
// Fails when an output is already installed.
bool init_from_env();

// Installs a filter directly; used by tests and by init_from_env.
void install(std::vector<Directive> directives, bool colour);

bool enabled(std::string_view target, Level level);
void write(std::string_view target, Level level, std::string_view message);

template <typename... Args>
void error(std::string_view target, fmt::format_string<Args...> f, Args&&... args) {
  if (enabled(target, Level::Error)) write(target, Level::Error, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void warn(std::string_view target, fmt::format_string<Args...> f, Args&&... args) {
  if (enabled(target, Level::Warn)) write(target, Level::Warn, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void info(std::string_view target, fmt::format_string<Args...> f, Args&&... args) {
  if (enabled(target, Level::Info)) write(target, Level::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void debug(std::string_view target, fmt::format_string<Args...> f, Args&&... args) {
  if (enabled(target, Level::Debug)) write(target, Level::Debug, fmt::format(f, std::forward<Args>(args)...));
}

// Captures log lines instead of printing them, for tests. Installs on
// construction, restores the previous filter on destruction.
class Capture {
 public:
  explicit Capture(std::string_view filter = "debug");
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  // "LEVEL target: message" per record.
  std::vector<std::string> lines() const;
  bool contains(std::string_view needle) const;
};

}  // namespace tamrix::log

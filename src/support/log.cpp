#include "support/log.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <shared_mutex>

#include "support/utf8.h"

namespace tamrix::log {
namespace {

struct Output {
  std::vector<Directive> directives{{"", Level::Error}};
  bool colour = false;
  bool installed = false;
  std::shared_ptr<spdlog::logger> sink;
  bool capturing = false;
  std::vector<std::string> captured;
};

std::shared_mutex& output_mutex() {
  static std::shared_mutex m;
  return m;
}
Output& output() {
  static Output o;
  return o;
}

std::optional<Level> parse_level(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower == "off") return Level::Off;
  if (lower == "error") return Level::Error;
  if (lower == "warn") return Level::Warn;
  if (lower == "info") return Level::Info;
  if (lower == "debug") return Level::Debug;
  if (lower == "trace") return Level::Trace;
  return std::nullopt;
}

bool valid_target(std::string_view t) {
  if (t.empty()) return false;
  for (char c : t) {
    const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

const char* level_name(Level l) {
  switch (l) {
    case Level::Error: return "ERROR";
    case Level::Warn: return "WARN";
    case Level::Info: return "INFO";
    case Level::Debug: return "DEBUG";
    case Level::Trace: return "TRACE";
    case Level::Off: break;
  }
  return "OFF";
}

const char* level_colour(Level l) {
  switch (l) {
    case Level::Error: return "\x1b[31m";
    case Level::Warn: return "\x1b[33m";
    case Level::Info: return "\x1b[32m";
    case Level::Debug: return "\x1b[34m";
    default: return "\x1b[35m";
  }
}

std::string timestamp() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
  const std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                     tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms % 1000));
}

// Texts from other programs (titles, names, addresses) must not start a line
// of their own, drive the terminal or turn the rest of the line around:
// control characters and bidirectional marks are written as escapes. `text`
// is valid UTF-8.
std::string escape_controls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n' || c == '\r' || c == '\t') {
      out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
      ++i;
      continue;
    }
    if (support::control_length(text, i) == 0 && support::bidi_control_length(text, i) == 0) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    out += fmt::format("\\u{{{:x}}}", static_cast<uint32_t>(support::next_code_point(text, i)));
  }
  return out;
}

}  // namespace

ParsedFilter parse_filter(std::string_view text) {
  ParsedFilter parsed;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const std::string_view piece = trim(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    start = comma == std::string_view::npos ? text.size() + 1 : comma + 1;
    if (piece.empty()) continue;
    const size_t eq = piece.find('=');
    if (eq == std::string_view::npos) {
      if (auto level = parse_level(piece)) {
        parsed.directives.push_back({"", *level});
      } else if (valid_target(piece)) {
        // A bare target enables everything for it.
        parsed.directives.push_back({std::string(piece), Level::Trace});
      } else {
        parsed.rejected.push_back(std::string(piece));
      }
      continue;
    }
    const auto target = trim(piece.substr(0, eq));
    const auto level = parse_level(trim(piece.substr(eq + 1)));
    if (!level || !valid_target(target)) {
      parsed.rejected.push_back(std::string(piece));
      continue;
    }
    parsed.directives.push_back({std::string(target), *level});
  }
  if (parsed.directives.empty()) parsed.directives.push_back({"", Level::Error});
  return parsed;
}

bool passes(const std::vector<Directive>& directives, std::string_view target, Level level) {
  const Directive* best = nullptr;
  for (const auto& d : directives) {
    const bool matches = d.target.empty() || target == d.target ||
                         (target.size() > d.target.size() && target.substr(0, d.target.size()) == d.target &&
                          target.substr(d.target.size(), 2) == "::");
    if (!matches) continue;
    // Longest target wins; among equals the later directive wins.
    if (!best || d.target.size() >= best->target.size()) best = &d;
  }
  const Level allowed = best ? best->level : Level::Error;
  return level != Level::Off && static_cast<int>(level) <= static_cast<int>(allowed);
}

void install(std::vector<Directive> directives, bool colour) {
  std::unique_lock lock(output_mutex());
  auto& o = output();
  o.directives = std::move(directives);
  o.colour = colour;
  o.installed = true;
  if (!o.sink) {
    o.sink = spdlog::stdout_logger_mt("tamrix");
    o.sink->set_pattern("%v");
    o.sink->set_level(spdlog::level::trace);
    o.sink->flush_on(spdlog::level::trace);  // line-buffered: every record is flushed
  }
}

bool init_from_env() {
  {
    std::shared_lock lock(output_mutex());
    if (output().installed) return false;
  }
  // A file or the journal would keep the escape codes as text.
  const char* no_colour = std::getenv("NO_COLOR");
  const bool colour = isatty(STDOUT_FILENO) == 1 && !(no_colour && *no_colour);
  const char* filter = std::getenv("TAMRIX_LOG");
  std::string text = filter && support::is_valid_utf8(filter) ? filter : "";
  auto parsed = parse_filter(text);
  for (const auto& bad : parsed.rejected) {
    std::fprintf(stderr, "ignoring invalid log directive '%s'\n", support::sanitize_utf8(bad).c_str());
  }
  install(std::move(parsed.directives), colour);
  return true;
}

bool enabled(std::string_view target, Level level) {
  std::shared_lock lock(output_mutex());
  return passes(output().directives, target, level);
}

void write(std::string_view target, Level level, std::string_view message) {
  const std::string safe = escape_controls(support::sanitize_utf8(message));
  std::shared_lock lock(output_mutex());
  auto& o = output();
  if (o.capturing) {
    lock.unlock();
    std::unique_lock w(output_mutex());
    output().captured.push_back(fmt::format("{} {}: {}", level_name(level), target, safe));
    return;
  }
  if (!o.sink) return;
  if (o.colour) {
    o.sink->info("{} {}{:<5}\x1b[0m {}: {}", timestamp(), level_colour(level), level_name(level), target, safe);
  } else {
    o.sink->info("{} {:<5} {}: {}", timestamp(), level_name(level), target, safe);
  }
}

Capture::Capture(std::string_view filter) {
  std::unique_lock lock(output_mutex());
  auto& o = output();
  o.capturing = true;
  o.captured.clear();
  o.directives = parse_filter(filter).directives;
}

Capture::~Capture() {
  std::unique_lock lock(output_mutex());
  auto& o = output();
  o.capturing = false;
  o.captured.clear();
  o.directives = {{"", Level::Error}};
}

std::vector<std::string> Capture::lines() const {
  std::shared_lock lock(output_mutex());
  return output().captured;
}

bool Capture::contains(std::string_view needle) const {
  for (const auto& l : lines())
    if (l.find(needle) != std::string::npos) return true;
  return false;
}

}  // namespace tamrix::log

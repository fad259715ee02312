#pragma once
// Optional values printed the way some capture log lines show them:
// None, Some("text"), Some(42).
#include <fmt/format.h>

#include <optional>
#include <string>
#include <string_view>

namespace tamrix::support {

// A text in debug form: double quotes, with quotes, backslashes and control
// characters escaped.
std::string debug_quoted(std::string_view text);

inline std::string debug_optional(const std::optional<std::string>& v) {
  return v ? "Some(" + debug_quoted(*v) + ")" : "None";
}

template <typename T>
std::string debug_optional(const std::optional<T>& v) {
  return v ? fmt::format("Some({})", *v) : "None";
}

}  // namespace tamrix::support

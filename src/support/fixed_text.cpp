#include "support/fixed_text.h"

#include <fmt/format.h>

namespace tamrix::support {

std::string unknown_variant_text(std::string_view text, const std::string_view* values, size_t count) {
  std::string expected;
  if (count == 1) {
    expected = fmt::format("`{}`", values[0]);
  } else if (count == 2) {
    expected = fmt::format("`{}` or `{}`", values[0], values[1]);
  } else {
    expected = "one of ";
    for (size_t i = 0; i < count; ++i) expected += fmt::format("{}`{}`", i ? ", " : "", values[i]);
  }
  return fmt::format("unknown variant `{}`, expected {}", text, expected);
}

}  // namespace tamrix::support

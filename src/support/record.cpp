#include "support/record.h"

#include <cstdlib>

namespace tamrix::support {

std::string type_error_text(const Json& v, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", describe_value(v), expected);
}

std::string integer_error_text(const Json& v, std::string_view expected) {
  if (v.is_number_integer() || v.is_number_unsigned())
    return fmt::format("invalid value: {}, expected {}", describe_value(v), expected);
  return type_error_text(v, expected);
}

std::string missing_field_text(std::string_view key) { return fmt::format("missing field `{}`", key); }

Json Codec<float>::write(float v) {
  if (!std::isfinite(v)) return nullptr;
  // The shortest text that reads back as this float, carried as a double.
  return std::strtod(fmt::format("{}", v).c_str(), nullptr);
}

}  // namespace tamrix::support

#pragma once
// JSON helpers: an ordered document type (key order is part of several file
// and reply formats), a strict reader and exact integer accessors.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamrix {

using Json = nlohmann::ordered_json;

namespace support {

// Compact text; invalid UTF-8 inside strings is replaced, never thrown.
std::string to_json_text(const Json& value);
// Pretty text with `indent` blanks per level and ": " after keys.
std::string to_pretty_json_text(const Json& value, int indent = 2);

struct ParseResult {
  std::optional<Json> value;
  std::string error;  // set when value is empty
};

// Strict reader: one JSON value and nothing but white space after it; a key
// given twice in one object is refused, and so is nesting deeper than
// kMaxJsonDepth arrays and objects. Invalid UTF-8 is replaced first.
inline constexpr size_t kMaxJsonDepth = 128;
ParseResult parse_strict(std::string_view text);

// Exact integer reads: only JSON integers (no fraction, no exponent) that fit.
std::optional<int64_t> as_i64(const Json& v);
std::optional<int32_t> as_i32(const Json& v);
std::optional<uint32_t> as_u32(const Json& v);
std::optional<uint64_t> as_u64(const Json& v);

// How a value reads in a type error: `string "x"`, `integer \`5\``,
// `floating point \`1.5\``, `boolean \`true\``, `null`, `map`, `sequence`.
std::string describe_value(const Json& v);

}  // namespace support
}  // namespace tamrix

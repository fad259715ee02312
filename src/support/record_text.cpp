#include "support/record_text.h"

#include <algorithm>

#include "support/utf8.h"

namespace tamrix::support {
namespace {

// The byte needs an escape inside a JSON string.
constexpr bool needs_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

// `text` (valid UTF-8) escaped as the JSON writer escapes it.
void append_escaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  size_t plain = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!needs_escape(c)) continue;
    out.append(text.data() + plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  out.append(text.data() + plain, text.size() - plain);
}

}  // namespace

void QuotedText::put(std::string_view text) { append_escaped(out, text); }

void write_json_string(std::string& out, std::string_view text) {
  // Most texts (names, dates, hosts) are plain ASCII with nothing to escape:
  // one look at each byte, one append.
  const auto special = [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || needs_escape(u);
  };
  const auto first = std::find_if(text.begin(), text.end(), special);
  if (first == text.end()) {
    out.reserve(out.size() + text.size() + 2);
    out += '"';
    out.append(text);
    out += '"';
    return;
  }
  const bool ascii = std::none_of(first, text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  if (!ascii && !is_valid_utf8(text)) {
    // The writer's own replacement of broken sequences, kept exactly.
    out += to_json_text(Json(std::string(text)));
    return;
  }
  out += '"';
  append_escaped(out, text);
  out += '"';
}

}  // namespace tamrix::support

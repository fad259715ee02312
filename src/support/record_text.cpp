#include "support/record_text.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "support/utf8.h"

namespace tamrix::support {
namespace {

// What a byte becomes inside a JSON string; empty where it stays as it is.
struct Escape {
  std::array<char, 8> text{};
  uint8_t size = 0;
};
using Escapes = std::array<Escape, 256>;

// The JSON writer's escapes: the quote, the backslash and control characters.
constexpr Escapes escapes_once() {
  constexpr char kHex[] = "0123456789abcdef";
  Escapes table{};
  for (int c = 0; c < 0x20; ++c) table[c] = {{'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]}, 6};
  const auto two = [&](unsigned char c, char letter) { table[c] = {{'\\', letter}, 2}; };
  two('"', '"');
  two('\\', '\\');
  two('\b', 'b');
  two('\f', 'f');
  two('\n', 'n');
  two('\r', 'r');
  two('\t', 't');
  return table;
}
constexpr Escapes kOnce = escapes_once();

// Each escape's own text escaped again: a string's JSON text as it stands
// inside another string ("\n" → "\\n", '"' → "\\\"").
constexpr Escapes escapes_twice() {
  Escapes table{};
  for (size_t c = 0; c < table.size(); ++c) {
    Escape& to = table[c];
    for (size_t i = 0; i < kOnce[c].size; ++i) {
      const char byte = kOnce[c].text[i];
      const Escape& again = kOnce[static_cast<unsigned char>(byte)];
      if (again.size == 0) to.text[to.size++] = byte;
      for (size_t k = 0; k < again.size; ++k) to.text[to.size++] = again.text[k];
    }
  }
  return table;
}
constexpr Escapes kTwice = escapes_twice();

// The first byte at or after `p` that needs an escape, or `end`; eight bytes
// at a look, as most text has none.
const char* find_escape(const char* p, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHighs = 0x8080808080808080ULL;
    // Each term marks the high bit of the bytes it looks for; only marks above
    // a true find can be false, so the lowest mark is the first find.
    for (; end - p >= 8; p += 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      const uint64_t quote = word ^ (kOnes * '"');
      const uint64_t backslash = word ^ (kOnes * '\\');
      const uint64_t marks =
          (((word - kOnes * 0x20) & ~word) | ((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash)) & kHighs;
      if (marks) return p + std::countr_zero(marks) / 8;
    }
  }
  while (p < end && kOnce[static_cast<unsigned char>(*p)].size == 0) ++p;
  return p;
}

// `text` with each byte that needs one replaced by its escape in `table`,
// the runs between escapes appended whole.
void append_escaped(std::string& out, std::string_view text, const Escapes& table) {
  const char* p = text.data();
  const char* const end = p + text.size();
  for (;;) {
    const char* found = find_escape(p, end);
    out.append(p, static_cast<size_t>(found - p));
    if (found == end) return;
    const Escape& escape = table[static_cast<unsigned char>(*found)];
    out.append(escape.text.data(), escape.size);
    p = found + 1;
  }
}

}  // namespace

void QuotedText::put(std::string_view text) { append_escaped(out, text, kOnce); }

void QuotedText::put_string(std::string_view text) {
  if (!is_valid_utf8(text)) {
    put(to_json_text(Json(std::string(text))));
    return;
  }
  out.append(kQuote);
  append_escaped(out, text, kTwice);
  out.append(kQuote);
}

void write_json_string(std::string& out, std::string_view text) {
  if (!is_valid_utf8(text)) {
    // The writer's own replacement of broken sequences, kept exactly.
    out += to_json_text(Json(std::string(text)));
    return;
  }
  out += '"';
  append_escaped(out, text, kOnce);
  out += '"';
}

}  // namespace tamrix::support

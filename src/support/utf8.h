#pragma once
// Text from other programs (window titles, addresses, file contents) is
// untrusted: it may hold any bytes. These helpers keep it valid UTF-8.
#include <cstddef>
#include <string>
#include <string_view>

namespace tamrix::support {

// True when `text` is well-formed UTF-8 (no overlongs, no surrogates).
bool is_valid_utf8(std::string_view text);

// Copy of `text` with every ill-formed sequence replaced by U+FFFD, the way
// a lossy decoder does it (one replacement per maximal invalid subpart).
std::string sanitize_utf8(std::string_view text);

// How an argument is quoted in an error text: whole up to `max_bytes`, else
// its first `max_bytes` (never splitting a character) and "…". A 10 MB
// argument must not come back as a 10 MB error.
inline constexpr size_t kQuotedPrefixBytes = 200;
std::string quote_prefix(std::string_view text, size_t max_bytes = kQuotedPrefixBytes);

// The code point at byte `i` of valid UTF-8; moves `i` past it.
char32_t next_code_point(std::string_view text, size_t& i);

// Byte length of the control character (U+0000 to U+001F, U+007F to
// U+009F) at byte `i` of valid UTF-8; 0 when another character stands there.
size_t control_length(std::string_view text, size_t i);

// Byte length of the Unicode Bidi_Control character (the marks, embeddings,
// overrides and isolates that steer the direction of the text around them)
// at byte `i` of valid UTF-8; 0 when another character (or the middle of
// one) stands there.
size_t bidi_control_length(std::string_view text, size_t i);

// Unicode White_Space (spaces, tabs, line breaks, no-break and ideographic
// spaces, ...).
bool is_white_space(char32_t c);

// A letter of any script (Unicode category L), from GLib's character tables.
bool is_letter(char32_t c);

}  // namespace tamrix::support

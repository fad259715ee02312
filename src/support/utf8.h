#pragma once
// Text from other programs (window titles, addresses, file contents) is
// untrusted: it may hold any bytes. These helpers keep it valid UTF-8.
#include <string>
#include <string_view>

namespace tamrix::support {

// True when `text` is well-formed UTF-8 (no overlongs, no surrogates).
bool is_valid_utf8(std::string_view text);

// Copy of `text` with every ill-formed sequence replaced by U+FFFD, the way
// a lossy decoder does it (one replacement per maximal invalid subpart).
std::string sanitize_utf8(std::string_view text);

}  // namespace tamrix::support

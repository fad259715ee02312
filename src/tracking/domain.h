#pragma once
// The web domain of a page address: its host as a WHATWG URL parser
// serialises it. For the web schemes the host is lower-cased, international
// names are in their ASCII (punycode) form, IPv4 addresses in dotted form
// (numbers in hex, octal or short forms included) and IPv6 addresses in
// brackets; never a port, user or path. A leading "www." stays.
//
//   "https://User@Example.COM:8080/a" → "example.com"
//   "http://0x7f.1/" → "127.0.0.1"     "https://münchen.de" → "xn--mnchen-3ya.de"
//   "about:blank", "file:///tmp/x", "no address" → none
#include <optional>
#include <string>
#include <string_view>

namespace tamrix::tracking {

std::optional<std::string> extract_domain(std::string_view address);

// A browser's address as capture stores it: with its scheme, or without one
// when the address bar showed none and the page gave no address of its own
// ("example.com/x", "localhost:3000/"); either way the domain of its host.
std::optional<std::string> address_domain(std::string_view address);

}  // namespace tamrix::tracking

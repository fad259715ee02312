#include "tracking/domain.h"

#include <gio/gio.h>
#include <glib.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "support/utf8.h"

namespace tamrix::tracking {
namespace {

struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};
using GText = std::unique_ptr<char, GFreeDeleter>;

bool is_special(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp" ||
         scheme == "file";
}

// The standard's input clean-up: outer C0 controls and spaces go, and every
// tab and newline inside.
std::string strip_input(std::string_view in) {
  size_t b = 0, e = in.size();
  while (b < e && static_cast<unsigned char>(in[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(in[e - 1]) <= 0x20) --e;
  std::string out;
  for (char c : in.substr(b, e - b))
    if (c != '\t' && c != '\n' && c != '\r') out += c;
  return out;
}

bool valid_scheme(std::string_view s) {
  if (s.empty() || !g_ascii_isalpha(s[0])) return false;
  for (char c : s)
    if (!g_ascii_isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  return true;
}

// One IPv4 part: decimal, "0x" hex or leading-zero octal.
std::optional<uint64_t> ipv4_number(std::string_view s) {
  if (s.empty()) return std::nullopt;
  int radix = 10;
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    radix = 16;
    s.remove_prefix(2);
  } else if (s.size() >= 2 && s[0] == '0') {
    radix = 8;
    s.remove_prefix(1);
  }
  uint64_t v = 0;
  for (char c : s) {
    int d = g_ascii_xdigit_value(c);
    if (d < 0 || d >= radix || (radix == 10 && !g_ascii_isdigit(c))) return std::nullopt;
    v = v * radix + d;
    if (v > 0xFFFFFFFFull * 256) v = 0xFFFFFFFFull * 256;  // stays out of range, never overflows
  }
  return v;
}

std::vector<std::string_view> split_dots(std::string_view host) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t at; (at = host.find('.', start)) != std::string_view::npos; start = at + 1)
    parts.push_back(host.substr(start, at - start));
  parts.push_back(host.substr(start));
  return parts;
}

bool ends_in_number(std::string_view host) {
  auto parts = split_dots(host);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const auto last = parts.back();
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
  return ipv4_number(last).has_value();
}

// Answers the dotted form, or none when the host is not a valid IPv4 address.
std::optional<std::string> parse_ipv4(std::string_view host) {
  auto parts = split_dots(host);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<uint64_t> numbers;
  for (auto p : parts) {
    auto n = ipv4_number(p);
    if (!n) return std::nullopt;
    numbers.push_back(*n);
  }
  for (size_t i = 0; i + 1 < numbers.size(); ++i)
    if (numbers[i] > 255) return std::nullopt;
  const uint64_t limit = 1ull << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return std::nullopt;
  uint64_t address = numbers.back();
  for (size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return std::to_string((address >> 24) & 255) + "." + std::to_string((address >> 16) & 255) + "." +
         std::to_string((address >> 8) & 255) + "." + std::to_string(address & 255);
}

// The standard's IPv6 form: lower-case hex, the first longest run of two or
// more zero pieces as "::", never an embedded dotted quad.
std::optional<std::string> serialize_ipv6(std::string_view inner) {
  const std::string text(inner);
  GInetAddress* addr = g_inet_address_new_from_string(text.c_str());
  if (!addr || g_inet_address_get_family(addr) != G_SOCKET_FAMILY_IPV6) {
    if (addr) g_object_unref(addr);
    return std::nullopt;
  }
  const guint8* bytes = g_inet_address_to_bytes(addr);
  std::array<uint16_t, 8> pieces{};
  for (int i = 0; i < 8; ++i) pieces[i] = static_cast<uint16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
  g_object_unref(addr);
  int best = -1, best_len = 1;
  for (int i = 0; i < 8;) {
    int j = i;
    while (j < 8 && pieces[j] == 0) ++j;
    if (j - i > best_len) best = i, best_len = j - i;
    i = j == i ? i + 1 : j;
  }
  std::string out = "[";
  for (int i = 0; i < 8; ++i) {
    if (i == best) {
      out += i == 0 ? "::" : ":";
      i += best_len - 1;
      continue;
    }
    char buf[8];
    g_snprintf(buf, sizeof buf, "%x", pieces[i]);
    out += buf;
    if (i < 7) out += ':';
  }
  return out + "]";
}

bool has_forbidden(std::string_view host, bool domain) {
  for (unsigned char c : host) {
    if (c == 0 || c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '#' || c == '/' || c == ':' || c == '<' ||
        c == '>' || c == '?' || c == '@' || c == '[' || c == '\\' || c == ']' || c == '^' || c == '|')
      return true;
    if (domain && (c < 0x20 || c == '%' || c == 0x7F)) return true;
  }
  return false;
}

// A non-special URL's host as the standard keeps it, taken from the text:
// GLib's normalising would decode escapes of unreserved characters and
// upper-case the others. `rest` begins with the "//" of the authority.
std::optional<std::string> opaque_host(std::string_view rest) {
  std::string_view host = rest.substr(2);
  host = host.substr(0, host.find_first_of("/?#"));
  if (const auto at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
  host = host.substr(0, host.find(':'));
  if (host.empty() || has_forbidden(host, false)) return std::nullopt;
  std::string out;
  for (unsigned char c : host) {
    if (c >= 0x20 && c <= 0x7E) {
      out += static_cast<char>(c);
    } else {
      char buf[4];
      g_snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> extract_domain(std::string_view raw) {
  std::string input = strip_input(support::sanitize_utf8(raw));
  const auto colon = input.find(':');
  if (colon == std::string::npos || !valid_scheme(std::string_view(input).substr(0, colon))) return std::nullopt;
  const std::string scheme = GText(g_ascii_strdown(input.c_str(), static_cast<gssize>(colon))).get();
  std::string rest = input.substr(colon + 1);
  const bool special = is_special(scheme);

  if (special) {
    // Backslashes count as slashes before the query, and the web schemes
    // take their host even after one or three slashes.
    const auto end = rest.find_first_of("?#");
    for (size_t i = 0; i < rest.size() && i < end; ++i)
      if (rest[i] == '\\') rest[i] = '/';
    if (scheme == "file") {
      if (!rest.starts_with("//")) return std::nullopt;
    } else {
      rest.erase(0, rest.find_first_not_of('/'));
      rest = "//" + rest;
    }
  }
  const std::string normalised = scheme + ":" + rest;

  const GUriFlags flags =
      special ? static_cast<GUriFlags>(G_URI_FLAGS_PARSE_RELAXED | G_URI_FLAGS_NON_DNS)
              : static_cast<GUriFlags>(G_URI_FLAGS_PARSE_RELAXED | G_URI_FLAGS_NON_DNS | G_URI_FLAGS_ENCODED);
  gchar* host_raw = nullptr;
  if (!g_uri_split(normalised.c_str(), flags, nullptr, nullptr, &host_raw, nullptr, nullptr, nullptr, nullptr,
                   nullptr))
    return std::nullopt;
  const GText host_owner(host_raw);
  if (!host_raw || !*host_raw) return std::nullopt;
  std::string host = host_raw;

  // GLib hands IPv6 hosts over without their brackets.
  if (host.find(':') != std::string::npos) return serialize_ipv6(host);
  if (!special) return opaque_host(rest);
  if (scheme == "file" && g_ascii_strcasecmp(host.c_str(), "localhost") == 0) return std::nullopt;

  const GText ascii(g_hostname_to_ascii(host.c_str()));
  if (!ascii || !*ascii.get()) return std::nullopt;
  std::string domain = GText(g_ascii_strdown(ascii.get(), -1)).get();
  if (has_forbidden(domain, true)) return std::nullopt;
  if (ends_in_number(domain)) return parse_ipv4(domain);
  return domain;
}

std::optional<std::string> address_domain(std::string_view address) {
  if (auto domain = extract_domain(address)) return domain;
  // The host of an address bar's text, which names no scheme: any web
  // scheme reads the same host.
  if (address.find("://") != std::string_view::npos || address.find('.') == std::string_view::npos ||
      address.find(' ') != std::string_view::npos)
    return std::nullopt;
  return extract_domain("http://" + std::string(address));
}

}  // namespace tamrix::tracking

#pragma once
// The embedded page: its files, brotli-compressed at build time and keyed by
// path ("/index.html"), with the SHA-256 hashes of its scripts; and how the
// page protocol answers a request from them.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tamrix::lib {

struct EmbeddedFile {
  std::string_view key;  // "/assets/main-….js"
  const unsigned char* data = nullptr;  // brotli stream
  size_t size = 0;
  size_t decoded_size = 0;
};

struct AssetTable {
  std::vector<EmbeddedFile> files;
  // 'sha256-…' of the page script files, for every document.
  std::vector<std::string> global_script_hashes;
  // 'sha256-…' of a document's inline scripts, by the document's key.
  std::map<std::string, std::vector<std::string>, std::less<>> inline_script_hashes;

  const EmbeddedFile* find(std::string_view key) const;
  // The decoded bytes; nothing when the key is missing or the data is corrupt.
  std::optional<std::string> decoded(std::string_view key) const;
  // The global hashes followed by the inline hashes of `key`.
  std::vector<std::string> script_hashes(std::string_view key) const;
};

// The policy of the page's documents; `page_policy` adds the document's script
// hashes to script-src and its nonce to style-src.
struct ContentSecurityPolicy {
  std::vector<std::pair<std::string, std::vector<std::string>>> directives;

  std::string text() const;
  ContentSecurityPolicy page_policy(const std::vector<std::string>& script_hashes, std::string_view nonce) const;
};

// What the build writes into the document's style element; every response
// replaces it with the response's own nonce.
inline constexpr std::string_view kStyleNoncePlaceholder = "__TAMRIX_STYLE_NONCE__";

struct PageResponse {
  std::string key;  // the file that answered
  std::string body;
  std::string mime;
  std::optional<std::string> policy;  // the content-security-policy header, on documents
};

// Looks `path` up as "/" + path, then path + ".html", path + "/index.html" and
// finally "/index.html", so every route of the page gets the document. Fails
// with "asset not found: " + path only when the table has no document.
std::variant<PageResponse, std::string> serve_page(const AssetTable& table, const ContentSecurityPolicy& policy,
                                                    std::string_view path, std::string_view nonce);

// Media type by extension ("text/html", "application/javascript", …).
std::string mime_type_for(std::string_view key);

// A fresh style nonce: 16 random bytes in base64.
std::string make_nonce();

}  // namespace tamrix::lib

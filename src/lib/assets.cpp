#include "lib/assets.h"

#include <brotli/decode.h>
#include <glib.h>
#include <sys/random.h>

#include <array>

namespace tamrix::lib {

const EmbeddedFile* AssetTable::find(std::string_view key) const {
  for (const auto& f : files)
    if (f.key == key) return &f;
  return nullptr;
}

std::optional<std::string> AssetTable::decoded(std::string_view key) const {
  const EmbeddedFile* file = find(key);
  if (!file) return std::nullopt;
  std::string out(file->decoded_size, '\0');
  size_t size = out.size();
  if (BrotliDecoderDecompress(file->size, file->data, &size, reinterpret_cast<uint8_t*>(out.data())) !=
          BROTLI_DECODER_RESULT_SUCCESS ||
      size != out.size())
    return std::nullopt;
  return out;
}

std::vector<std::string> AssetTable::script_hashes(std::string_view key) const {
  auto out = global_script_hashes;
  if (auto it = inline_script_hashes.find(key); it != inline_script_hashes.end())
    out.insert(out.end(), it->second.begin(), it->second.end());
  return out;
}

std::string ContentSecurityPolicy::text() const {
  std::string out;
  for (const auto& [name, sources] : directives) {
    if (!out.empty()) out += "; ";
    out += name;
    for (const auto& s : sources) out += " " + s;
  }
  return out;
}

ContentSecurityPolicy ContentSecurityPolicy::page_policy(const std::vector<std::string>& script_hashes,
                                                         std::string_view nonce) const {
  ContentSecurityPolicy out = *this;
  for (auto& [name, sources] : out.directives) {
    if (name == "script-src") sources.insert(sources.end(), script_hashes.begin(), script_hashes.end());
    if (name == "style-src") sources.push_back("'nonce-" + std::string(nonce) + "'");
  }
  return out;
}

std::string mime_type_for(std::string_view key) {
  static const std::pair<std::string_view, std::string_view> types[] = {
      {".html", "text/html"},        {".js", "application/javascript"}, {".mjs", "application/javascript"},
      {".css", "text/css"},          {".json", "application/json"},     {".svg", "image/svg+xml"},
      {".png", "image/png"},         {".jpg", "image/jpeg"},            {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},      {".woff", "font/woff"},            {".txt", "text/plain"},
      {".webp", "image/webp"},       {".wasm", "application/wasm"},
  };
  for (const auto& [ext, type] : types)
    if (key.size() >= ext.size() && key.substr(key.size() - ext.size()) == ext) return std::string(type);
  return "application/octet-stream";
}

std::variant<PageResponse, std::string> serve_page(const AssetTable& table, const ContentSecurityPolicy& policy,
                                                    std::string_view path, std::string_view nonce) {
  std::string p = path.empty() ? "index.html" : std::string(path[0] == '/' ? path.substr(1) : path);
  const EmbeddedFile* file = nullptr;
  for (const auto& candidate : {"/" + p, "/" + p + ".html", "/" + p + "/index.html", std::string("/index.html")})
    if ((file = table.find(candidate))) break;
  if (!file) return "asset not found: " + p;

  PageResponse response;
  response.key = std::string(file->key);
  auto body = table.decoded(file->key);
  if (!body) return "asset not found: " + p;
  response.body = std::move(*body);
  response.mime = mime_type_for(response.key);
  if (response.key.size() >= 5 && response.key.substr(response.key.size() - 5) == ".html") {
    for (size_t at = 0; (at = response.body.find(kStyleNoncePlaceholder, at)) != std::string::npos; at += nonce.size())
      response.body.replace(at, kStyleNoncePlaceholder.size(), nonce);
    response.policy = policy.page_policy(table.script_hashes(response.key), nonce).text();
  }
  return response;
}

std::string make_nonce() {
  std::array<unsigned char, 16> bytes{};
  size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t n = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (n > 0) filled += static_cast<size_t>(n);
  }
  gchar* encoded = g_base64_encode(bytes.data(), bytes.size());
  std::string out(encoded);
  g_free(encoded);
  return out;
}

}  // namespace tamrix::lib

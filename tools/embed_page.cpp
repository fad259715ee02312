// Build-time generator: turns the page's build output into a C++ source with
// every file brotli-compressed, keyed by "/" + its path, plus the SHA-256
// hashes (policy form 'sha256-…') of the document's scripts: the script files
// it loads, and, per document, its inline scripts.
//
//   tamrix_embed_page <page-dir> <output.cpp>
#include <brotli/encode.h>
#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string policy_hash(const std::string& bytes) {
  GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(sum, reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  guint8 digest[32];
  gsize length = sizeof digest;
  g_checksum_get_digest(sum, digest, &length);
  g_checksum_free(sum);
  gchar* b64 = g_base64_encode(digest, length);
  std::string out = "'sha256-" + std::string(b64) + "'";
  g_free(b64);
  return out;
}

std::string compress(const std::string& bytes) {
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()) + 1024, '\0');
  size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                             reinterpret_cast<const uint8_t*>(bytes.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data())))
    throw std::runtime_error("brotli compression failed");
  out.resize(size);
  return out;
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// The value of attribute `name` in a start tag's text, if present.
std::optional<std::string> attribute(const std::string& tag, const std::string& name) {
  const std::string low = lower(tag);
  size_t at = 0;
  while ((at = low.find(name, at)) != std::string::npos) {
    const bool starts = at > 0 && std::isspace(static_cast<unsigned char>(low[at - 1]));
    size_t eq = at + name.size();
    while (eq < low.size() && std::isspace(static_cast<unsigned char>(low[eq]))) ++eq;
    if (!starts || eq >= low.size() || low[eq] != '=') {
      at += name.size();
      continue;
    }
    size_t v = eq + 1;
    while (v < tag.size() && std::isspace(static_cast<unsigned char>(tag[v]))) ++v;
    if (v < tag.size() && (tag[v] == '"' || tag[v] == '\'')) {
      const char quote = tag[v];
      const size_t end = tag.find(quote, v + 1);
      return tag.substr(v + 1, end == std::string::npos ? std::string::npos : end - v - 1);
    }
    size_t end = v;
    while (end < tag.size() && !std::isspace(static_cast<unsigned char>(tag[end])) && tag[end] != '>') ++end;
    return tag.substr(v, end - v);
  }
  return std::nullopt;
}

struct Scripts {
  std::vector<std::string> files;    // keys of the script files the document loads
  std::vector<std::string> inlines;  // the exact text of each inline script
};

Scripts scripts_of(const std::string& html) {
  Scripts out;
  const std::string low = lower(html);
  size_t at = 0;
  while ((at = low.find("<script", at)) != std::string::npos) {
    const size_t tag_end = html.find('>', at);
    if (tag_end == std::string::npos) break;
    const std::string tag = html.substr(at, tag_end - at);
    const size_t close = low.find("</script", tag_end);
    if (close == std::string::npos) break;
    if (auto src = attribute(tag, "src")) {
      std::string key = *src;
      if (!key.empty() && key[0] != '/') key = "/" + key;
      out.files.push_back(key);
    } else {
      out.inlines.push_back(html.substr(tag_end + 1, close - tag_end - 1));
    }
    at = close;
  }
  return out;
}

std::string c_string(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') out += '\\', out += static_cast<char>(c);
    else if (c < 0x20 || c >= 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else out += static_cast<char>(c);
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: tamrix_embed_page <page-dir> <output.cpp>\n";
    return 2;
  }
  const fs::path dir = argv[1];
  if (!fs::exists(dir / "index.html")) {
    std::cerr << "tamrix_embed_page: " << (dir / "index.html").string() << " is missing; build the page first\n";
    return 1;
  }
  std::map<std::string, std::string> files;  // key -> content, sorted for a stable output
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    files["/" + fs::relative(entry.path(), dir).generic_string()] = read_file(entry.path());
  }

  std::vector<std::string> global_hashes;
  std::map<std::string, std::vector<std::string>> inline_hashes;
  for (const auto& [key, content] : files) {
    if (key.size() < 5 || key.substr(key.size() - 5) != ".html") continue;
    const Scripts scripts = scripts_of(content);
    for (const auto& file : scripts.files) {
      auto it = files.find(file);
      if (it == files.end()) {
        std::cerr << "tamrix_embed_page: " << key << " loads " << file << ", which is not in the build\n";
        return 1;
      }
      const auto hash = policy_hash(it->second);
      if (std::find(global_hashes.begin(), global_hashes.end(), hash) == global_hashes.end())
        global_hashes.push_back(hash);
    }
    for (const auto& text : scripts.inlines) inline_hashes[key].push_back(policy_hash(text));
  }

  std::ostringstream out;
  out << "// Generated by tools/embed_page.cpp from the page's build output. Do not edit.\n"
      << "#include \"lib/embedded_page.h\"\n\nnamespace tamrix::lib {\nnamespace {\n\n";
  size_t index = 0;
  for (const auto& [key, content] : files) {
    const std::string packed = compress(content);
    out << "// " << key << ": " << content.size() << " bytes, " << packed.size() << " compressed\n"
        << "const unsigned char file_" << index++ << "[] = {";
    for (size_t i = 0; i < packed.size(); ++i) {
      if (i % 24 == 0) out << "\n   ";
      out << ' ' << static_cast<unsigned>(static_cast<unsigned char>(packed[i])) << ',';
    }
    out << "\n};\n\n";
  }
  out << "}  // namespace\n\nconst AssetTable& embedded_page() {\n  static const AssetTable table{\n      {\n";
  index = 0;
  for (const auto& [key, content] : files) {
    out << "          {" << c_string(key) << ", file_" << index << ", sizeof file_" << index << ", " << content.size()
        << "},\n";
    ++index;
  }
  out << "      },\n      {";
  for (const auto& h : global_hashes) out << c_string(h) << ", ";
  out << "},\n      {\n";
  for (const auto& [key, hashes] : inline_hashes) {
    out << "          {" << c_string(key) << ", {";
    for (const auto& h : hashes) out << c_string(h) << ", ";
    out << "}},\n";
  }
  out << "      },\n  };\n  return table;\n}\n\n}  // namespace tamrix::lib\n";

  const fs::path target = argv[2];
  fs::create_directories(target.parent_path());
  std::ofstream file(target, std::ios::binary);
  file << out.str();
  return file ? 0 : 1;
}

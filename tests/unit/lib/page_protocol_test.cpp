#include <gtest/gtest.h>

#include "lib/assets.h"
#include "lib/context.h"

using namespace tamrix;
using namespace tamrix::lib;

namespace {

// A brotli stream holding `data` in one uncompressed block (up to 64 KiB):
// the format's simplest valid encoding, enough for fixtures.
std::vector<unsigned char> brotli_stored(const std::string& data) {
  std::vector<unsigned char> out;
  uint32_t bits = 0;
  int count = 0;
  auto put = [&](uint32_t value, int n) {
    bits |= value << count;
    count += n;
    while (count >= 8) {
      out.push_back(static_cast<unsigned char>(bits & 0xff));
      bits >>= 8;
      count -= 8;
    }
  };
  put(0, 1);                                         // window bits: 16
  put(0, 1);                                         // not the last block
  put(0, 2);                                         // four nibbles of length
  put(static_cast<uint32_t>(data.size() - 1), 16);   // length - 1
  put(1, 1);                                         // uncompressed
  if (count) put(0, 8 - count);
  out.insert(out.end(), data.begin(), data.end());
  out.push_back(0x03);  // the last block, empty
  return out;
}

struct Fixture {
  std::vector<std::pair<std::string, std::string>> contents = {
      {"/index.html", "<html><style nonce=\"__TAMRIX_STYLE_NONCE__\">a{}</style><script>x()</script></html>"},
      {"/assets/main-abc.js", "console.log(1)"},
      {"/assets/main-abc.css", "body{}"},
      {"/docs/index.html", "<p>docs</p>"},
  };
  std::vector<std::vector<unsigned char>> packed;
  AssetTable table;
  ContentSecurityPolicy policy;

  Fixture() {
    rebuild();
    table.global_script_hashes = {"'sha256-script'"};
    table.inline_script_hashes["/index.html"] = {"'sha256-inline'"};
    policy.directives = {{"default-src", {"'self'"}}, {"script-src", {"'self'"}}, {"style-src", {"'self'", "'unsafe-inline'"}}};
  }
  void rebuild() {
    packed.clear();
    table.files.clear();
    for (const auto& [key, content] : contents) packed.push_back(brotli_stored(content));
    for (size_t i = 0; i < contents.size(); ++i)
      table.files.push_back({contents[i].first, packed[i].data(), packed[i].size(), contents[i].second.size()});
  }

  PageResponse serve(std::string_view path) {
    auto r = serve_page(table, policy, path, "N0NCE");
    EXPECT_TRUE(std::holds_alternative<PageResponse>(r)) << path << ": " << std::get<std::string>(r);
    return std::get<PageResponse>(r);
  }
};

}  // namespace

TEST(PageProtocol, EveryRouteGetsTheDocumentWithItsPolicyAndNonce) {
  Fixture f;
  for (const char* path : {"", "/", "/index.html", "/settings", "/screen-time/7", "index"}) {
    const auto r = f.serve(path);
    EXPECT_EQ(r.key, "/index.html") << path;
    EXPECT_EQ(r.mime, "text/html");
    EXPECT_NE(r.body.find("<style nonce=\"N0NCE\">"), std::string::npos) << r.body;
    EXPECT_EQ(r.body.find("__TAMRIX_STYLE_NONCE__"), std::string::npos);
    EXPECT_EQ(r.policy, "default-src 'self'; script-src 'self' 'sha256-script' 'sha256-inline'; "
                        "style-src 'self' 'unsafe-inline' 'nonce-N0NCE'");
  }
}

TEST(PageProtocol, FilesAreServedDecodedAndFoldersByTheirIndex) {
  Fixture f;
  const auto css = f.serve("/assets/main-abc.css");
  EXPECT_EQ(css.body, "body{}");
  EXPECT_EQ(css.mime, "text/css");
  EXPECT_FALSE(css.policy) << "only documents carry the policy";
  EXPECT_EQ(f.serve("/assets/main-abc.js").mime, "application/javascript");
  const auto docs = f.serve("/docs");
  EXPECT_EQ(docs.key, "/docs/index.html");
  EXPECT_EQ(docs.policy, "default-src 'self'; script-src 'self' 'sha256-script'; style-src 'self' 'unsafe-inline' 'nonce-N0NCE'")
      << "another document gets the global hashes only";
}

TEST(PageProtocol, WithoutADocumentEveryUnknownPathFails) {
  Fixture f;
  f.contents.erase(f.contents.begin());
  f.rebuild();
  EXPECT_EQ(std::get<std::string>(serve_page(f.table, f.policy, "/settings", "n")), "asset not found: settings");
  EXPECT_TRUE(std::holds_alternative<PageResponse>(serve_page(f.table, f.policy, "/assets/main-abc.css", "n")));
}

TEST(PageProtocol, NoncesAreFreshAndPolicyShaped) {
  const auto a = make_nonce(), b = make_nonce();
  EXPECT_NE(a, b);
  EXPECT_EQ(a.size(), 24u);  // 16 bytes in base64
}

TEST(AppContext, MainWindowAndGrantsAreWhatThePageNeeds) {
  const AssetTable none;
  const auto c = generated_context(none);
  EXPECT_EQ(c.identity.version, "1.0.1");
  EXPECT_EQ(c.identity.bundle_id, "com.tamrix.app");
  const auto& w = c.main_window;
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.route, "index.html");
  EXPECT_EQ(w.title, "Tamrix");
  EXPECT_EQ(w.geometry.width, 1200);
  EXPECT_EQ(w.geometry.height, 800);
  EXPECT_EQ(w.min_width, 480);
  EXPECT_EQ(w.min_height, 500);
  EXPECT_TRUE(w.centered);
  EXPECT_FALSE(w.visible) << "created hidden";

  struct Case {
    const char* command;
    const char* window;
    bool own;
    bool allowed;
  } cases[] = {
      {"plugin:event|listen", "main", true, true},
      {"plugin:event|listen", "pomodoro-overlay", true, true},
      {"plugin:event|unlisten", "limit-overlay", true, true},
      {"plugin:event|listen", "update-window", true, false},
      {"plugin:event|listen", "main", false, false},  // another origin
      {"plugin:window|start_dragging", "main", true, true},
      {"plugin:window|internal_toggle_maximize", "main", true, true},
      {"plugin:shell|open", "main", true, true},
      {"plugin:os|platform", "main", true, true},
      {"plugin:os|hostname", "main", true, false},
      {"plugin:dialog|save", "main", true, false},
      {"plugin:global-shortcut|register_all", "main", true, false},
      {"plugin:autostart|enable", "main", true, false},
      {"plugin:event|listen ", "main", true, false},
  };
  for (const auto& k : cases)
    EXPECT_EQ(plugin_command_allowed(c, k.command, k.window, k.own), k.allowed) << k.command << " in " << k.window;
  EXPECT_EQ(refusal_text("plugin:dialog|save"), "Command plugin:dialog|save not allowed");
}

#include "lib/context.h"

#include <fnmatch.h>

#include <cstdlib>

#include "lib/window_icons.h"
#include "support/utf8.h"

#ifndef TAMRIX_UPDATE_SERVER
#define TAMRIX_UPDATE_SERVER ""
#endif

namespace tamrix::lib {
namespace {

// Only the plug-in commands the page and the shell's own scripts send: event
// subscriptions, the drag region, the link opener and the platform question.
std::vector<Grant> page_grants() {
  const std::vector<std::string> windows = {"main", "pomodoro-overlay", "limit-overlay"};
  std::vector<Grant> grants;
  for (const char* command : {"plugin:event|listen", "plugin:event|unlisten", "plugin:window|start_dragging",
                              "plugin:window|internal_toggle_maximize", "plugin:shell|open", "plugin:os|platform"})
    grants.push_back({command, windows});
  grants.push_back({"plugin:clipboard|write_text", {"main"}});
  return grants;
}

}  // namespace

std::string maker_site() {
  const char* env = std::getenv("TAMRIX_UPDATE_SERVER");
  std::string site = env && *env ? env : TAMRIX_UPDATE_SERVER;
  // The fixed paths bring their own "/"; "https://host/" must not give "//tamrix".
  while (!site.empty() && site.back() == '/') site.pop_back();
  return site;
}

Identity program_identity() {
  return {"Tamrix", TAMRIX_VERSION, "com.tamrix.app", "macOS Activity Tracker", "tamrix", "Tamrix"};
}

AppContext generated_context(const AssetTable& assets) {
  AppContext c;
  c.identity = program_identity();

  auto& w = c.main_window;
  w.label = "main";
  w.route = "index.html";
  w.title = "Tamrix";
  w.geometry = {0, 0, 1200, 800};
  w.min_width = 480;  // the page folds its sidebar into a menu down to this width
  w.min_height = 500;  // a 1024 x 600 screen with a panel and a title bar
  w.centered = true;
  w.visible = false;
  w.focused = true;

  c.page_scheme = "tamrix";
  c.page_host = "localhost";
  c.asset_scheme = "tamrix-asset";
  c.asset_scope = "icons";
  const std::string page = c.page_scheme + ":";
  const std::string asset = c.asset_scheme + ":";
  c.policy.directives = {
      {"default-src", {"'self'", "'unsafe-eval'", page}},
      {"script-src", {"'self'", "'unsafe-eval'"}},
      {"frame-src", {"'none'"}},
      {"object-src", {"'none'"}},
      {"style-src", {"'self'", "'unsafe-inline'"}},
      {"img-src", {"'self'", "data:", "https:", "blob:", asset}},
      {"font-src", {"'self'", "data:"}},
      {"connect-src", {"'self'"}},
  };
  if (*TAMRIX_UPDATE_SERVER) c.policy.directives.back().second.push_back(TAMRIX_UPDATE_SERVER);
  c.assets = &assets;
  c.grants = page_grants();
  c.window_icons = {icon_32_png(), icon_128_png(), icon_256_png()};
  return c;
}

bool plugin_command_allowed(const AppContext& context, std::string_view command, std::string_view window,
                            bool own_page) {
  if (!own_page) return false;
  const std::string label(window);
  for (const auto& grant : context.grants) {
    if (grant.command != command) continue;
    for (const auto& pattern : grant.windows)
      if (fnmatch(pattern.c_str(), label.c_str(), 0) == 0) return true;
  }
  return false;
}

std::string refusal_text(std::string_view command) { return "Command " + support::quote_prefix(command) + " not allowed"; }

}  // namespace tamrix::lib

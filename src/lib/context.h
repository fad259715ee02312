#pragma once
// The configuration compiled into the program and handed to the shell at
// start: identity, the `main` window, the page's security policy, the embedded
// page and which plug-in commands each window's page may call.
#include <string>
#include <string_view>
#include <vector>

#include "lib/assets.h"
#include "shell/shell.h"

namespace tamrix::lib {

struct Identity {
  std::string product_name;
  std::string version;  // major.minor.patch, no prefix
  std::string bundle_id;
  std::string description;
  std::string package_name;
  std::string authors;
};

// One plug-in command ("plugin:event|listen") and the window labels (glob
// patterns) whose page may call it.
struct Grant {
  std::string command;
  std::vector<std::string> windows;
};

struct AppContext {
  Identity identity;
  shell::WindowSpec main_window;
  ContentSecurityPolicy policy;
  std::string page_scheme;   // the program's own origin: <page_scheme>://<page_host>/
  std::string page_host;
  std::string asset_scheme;  // local files for the page
  std::string asset_scope;   // the one folder, inside the application-data folder, it serves from
  const AssetTable* assets = nullptr;
  std::vector<Grant> grants;
  std::vector<std::string_view> window_icons;  // PNG images of the program's icon for every window, smallest first
};

// Name, version ("1.0.1") and bundle identifier of this build.
Identity program_identity();

// Built once at start from constants; `assets` must outlive the context.
AppContext generated_context(const AssetTable& assets);

// The maker's web server (changelog, product page): a build setting that the
// environment variable TAMRIX_UPDATE_SERVER overrides.
std::string maker_site();

// Whether a "plugin:" command may run: a grant names it, `window` matches one
// of the grant's patterns and the page is the program's own.
bool plugin_command_allowed(const AppContext& context, std::string_view command, std::string_view window,
                            bool own_page);

// The answer to a plug-in command that no grant allows.
std::string refusal_text(std::string_view command);

}  // namespace tamrix::lib

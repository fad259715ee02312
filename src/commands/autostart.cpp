// autostart_is_enabled, autostart_enable, autostart_disable,
// autostart_open_settings. The launch entry is the truth; the setting only
// records the last choice made here.
#include <glib.h>

#include "commands/application.h"
#include "lib/app_state.h"
#include "shell/autostart_entry.h"
#include "shell/shell.h"
#include "support/log.h"

namespace tamrix::commands {
namespace {

constexpr const char* kTarget = "tamrix_lib::commands::autostart";

lib::Reply autostart_is_enabled(const lib::Args&, lib::CommandContext& ctx) {
  auto enabled = ctx.shell->launch_at_login_enabled();
  if (!enabled) return lib::Reply::fail("Failed to read the launch at login entry");
  return lib::Reply::ok(*enabled);
}

lib::Reply switch_autostart(lib::CommandContext& ctx, bool enable) {
  if (auto failed = ctx.shell->set_launch_at_login(enable)) return lib::Reply::fail(*failed);
  auto settings = ctx.state->settings.write();
  settings->launch_at_login = enable;
  if (auto error = types::save_settings(*settings, ctx.state->settings_path()))
    log::error(kTarget, "Failed to save settings after {} autostart: {}", enable ? "enabling" : "disabling", *error);
  if (enable) log::info(kTarget, "Autostart enabled");
  else log::info(kTarget, "Autostart disabled");
  return lib::Reply::ok(true);
}

lib::Reply autostart_enable(const lib::Args&, lib::CommandContext& ctx) { return switch_autostart(ctx, true); }
lib::Reply autostart_disable(const lib::Args&, lib::CommandContext& ctx) { return switch_autostart(ctx, false); }

// The desktop has no login-items pane: the folder of autostart entries is
// where the user sees and edits them.
lib::Reply autostart_open_settings(const lib::Args&, lib::CommandContext& ctx) {
  auto dir = shell::autostart_dir();
  if (!dir) return lib::Reply::fail("Could not find the home folder");
  std::error_code ec;
  std::filesystem::create_directories(*dir, ec);
  if (ec) return lib::Reply::fail(ec.message());
  // Unescaped, a folder name holding "#", "%" or a blank opens the wrong place.
  gchar* uri = g_filename_to_uri(dir->c_str(), nullptr, nullptr);
  if (!uri) return lib::Reply::fail("The autostart folder cannot be written as an address: " + dir->string());
  const std::string address = uri;
  g_free(uri);
  if (auto failed = ctx.shell->open_url(address)) return lib::Reply::fail(*failed);
  return lib::Reply::ok(nullptr);
}

}  // namespace

void register_autostart_commands(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Task, {
      TAMRIX_COMMAND(autostart_is_enabled, bool).on_page("autostart.isEnabled"),
      TAMRIX_COMMAND(autostart_enable, bool).on_page("autostart.enable"),
      TAMRIX_COMMAND(autostart_disable, bool).on_page("autostart.disable"),
      TAMRIX_COMMAND(autostart_open_settings, void).on_page("autostart.openSettings"),
  });
}

}  // namespace tamrix::commands

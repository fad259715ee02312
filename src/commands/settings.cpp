// settings_get_all, settings_get, settings_set.
#include "commands/registry.h"
#include "lib/app_state.h"
#include "support/log.h"
#include "support/utf8.h"

namespace tamrix::commands {
namespace {

lib::Reply settings_get_all(const lib::Args&, lib::CommandContext& ctx) {
  return lib::Reply::ok(types::settings_to_json(ctx.state->settings.snapshot()));
}

lib::Reply settings_get(const lib::Args& args, lib::CommandContext& ctx) {
  const auto key = args.required<std::string>("key");
  const Json all = types::settings_to_json(ctx.state->settings.snapshot());
  auto it = all.find(key);
  if (it == all.end()) return lib::Reply::fail("Setting '" + support::quote_prefix(key) + "' not found");
  return lib::Reply::ok(*it);
}

lib::Reply settings_set(const lib::Args& args, lib::CommandContext& ctx) {
  const auto key = args.required<std::string>("key");
  const auto value = args.required<Json>("value");
  std::optional<std::string> error;
  {
    // Held through the write so that file and memory change together.
    auto settings = ctx.state->settings.write();
    if (!types::apply_setting(*settings, key, value)) return lib::Reply::fail("Failed to set setting '" + support::quote_prefix(key) + "'");
    error = types::save_settings(*settings, ctx.state->settings_path());
  }
  if (error) {
    log::error("tamrix_lib::commands::settings", "Failed to save settings: {}", *error);
    return lib::Reply::fail("Failed to save settings: " + *error);
  }
  return lib::Reply::ok(true);
}

}  // namespace

void register_settings_commands(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Task, {
      TAMRIX_COMMAND(settings_get_all, types::AppSettings).on_page("settings.getAll"),
      TAMRIX_COMMAND(settings_get, Json, lib::required<std::string>("key")).on_page("settings.get"),
      TAMRIX_COMMAND(settings_set, bool, lib::required<std::string>("key"), lib::required<Json>("value"))
          .on_page("settings.set"),
  });
}

}  // namespace tamrix::commands

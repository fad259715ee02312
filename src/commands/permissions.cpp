// permission_check, permission_request, permission_open_settings. Only
// "accessibility" is a permission the program knows.
#include "commands/application.h"
#include "platform/permissions.h"
#include "support/log.h"

namespace tamrix::commands {
namespace {

constexpr std::string_view kAccessibility = "accessibility";

lib::Reply permission_check(const lib::Args& args, lib::CommandContext& ctx) {
  const auto type = args.required<std::string>("permissionType");
  if (type != kAccessibility) return lib::Reply::ok(false);
  return lib::Reply::ok(platform::check_accessibility(ctx.platform, false));
}

lib::Reply permission_request(const lib::Args& args, lib::CommandContext& ctx) {
  const auto type = args.required<std::string>("permissionType");
  if (type != kAccessibility) return lib::Reply::ok(false);
  const bool granted = platform::check_accessibility(ctx.platform, true);
  log::info("tamrix_lib::commands::permissions", "Accessibility permission request result: {}", granted);
  return lib::Reply::ok(granted);
}

// X11 grants nothing per program, so there is no pane to open.
lib::Reply permission_open_settings(const lib::Args& args, lib::CommandContext&) {
  args.optional<std::string>("permissionType");
  return lib::Reply::fail("Permission settings are not available on this desktop");
}

}  // namespace

void register_permission_commands(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Task, {
      TAMRIX_COMMAND(permission_check, bool, lib::required<std::string>("permissionType")).on_page("permissions.check"),
      TAMRIX_COMMAND(permission_request, bool, lib::required<std::string>("permissionType"))
          .on_page("permissions.request"),
      TAMRIX_COMMAND(permission_open_settings, void, lib::optional<std::string>("permissionType"))
          .on_page("permissions.openSettings"),
  });
}

}  // namespace tamrix::commands

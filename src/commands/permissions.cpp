// permission_check, permission_request, permission_open_settings. Only
// "accessibility" is a permission the program knows. Apart from it, what a
// desktop must be allowed (GNOME Shell's extension): permission_get_desktop_access,
// permission_answer_desktop_access.
#include "commands/application.h"
#include "platform/permissions.h"
#include "support/log.h"
#include "support/record.h"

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

struct DesktopAccessStatus {
  std::string desktop;
  // "notAsked", "active", "needsLogin", "declined" or "extensionsOff"
  std::string state;

  static constexpr std::string_view record_name = "DesktopAccessStatus";
  TAMRIX_FIELDS(DesktopAccessStatus, desktop, state);
};

std::optional<DesktopAccessStatus> status_of(const std::optional<platform::DesktopAccess>& access) {
  if (!access) return std::nullopt;
  using State = platform::DesktopAccess::State;
  static constexpr std::pair<State, std::string_view> kNames[] = {
      {State::NotAsked, "notAsked"},     {State::Active, "active"}, {State::NeedsLogin, "needsLogin"},
      {State::Declined, "declined"},     {State::ExtensionsOff, "extensionsOff"},
  };
  for (const auto& [state, name] : kNames)
    if (state == access->state) return DesktopAccessStatus{access->desktop, std::string(name)};
  return std::nullopt;
}

// Null where the desktop asks for nothing.
lib::Reply permission_get_desktop_access(const lib::Args&, lib::CommandContext& ctx) {
  if (!ctx.platform) return lib::Reply::ok(nullptr);
  const auto status = status_of(ctx.platform->desktop_access());
  return status ? lib::Reply::ok(support::to_json(*status)) : lib::Reply::ok(nullptr);
}

lib::Reply permission_answer_desktop_access(const lib::Args& args, lib::CommandContext& ctx) {
  const bool allow = args.required<bool>("allow");
  if (!ctx.platform) return lib::Reply::fail("Tamrix has not started");
  const auto status = status_of(ctx.platform->answer_desktop_access(allow));
  if (!status) return lib::Reply::fail("This desktop asks for nothing to allow");
  return lib::Reply::ok(support::to_json(*status));
}

}  // namespace

void register_permission_commands(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Task, {
      TAMRIX_COMMAND(permission_check, bool, lib::required<std::string>("permissionType")).on_page("permissions.check"),
      TAMRIX_COMMAND(permission_request, bool, lib::required<std::string>("permissionType"))
          .on_page("permissions.request"),
      TAMRIX_COMMAND(permission_open_settings, void, lib::optional<std::string>("permissionType"))
          .on_page("permissions.openSettings"),
      TAMRIX_COMMAND(permission_get_desktop_access, std::optional<DesktopAccessStatus>)
          .on_page("permissions.getDesktopAccess"),
      TAMRIX_COMMAND(permission_answer_desktop_access, DesktopAccessStatus, lib::required<bool>("allow"))
          .on_page("permissions.answerDesktopAccess"),
  });
}

}  // namespace tamrix::commands

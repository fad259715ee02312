// app_get_icon: the path of an application's icon as a PNG file in the icons
// folder, written from the platform's icon source on first request and kept.
#include <system_error>

#include "commands/tracker/capture_commands.h"
#include "lib/app_state.h"
#include "platform/platform.h"
#include "support/file_write.h"
#include "support/utf8.h"

namespace tamrix::commands {
namespace {

lib::Reply app_get_icon(const lib::Args& args, lib::CommandContext& ctx) {
  const auto bundle_id = args.required<std::string>("bundleId");
  const auto name = icon_file_name(bundle_id);
  if (!name) return lib::Reply::ok(nullptr);
  const auto path = ctx.state->icons_dir / *name;
  const std::string path_text = support::sanitize_utf8(path.native());
  std::error_code ec;
  // An entry of any kind counts as cached; its content is not looked at.
  if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec)
    return lib::Reply::ok(path_text);

  const auto png = ctx.platform ? ctx.platform->application_icon_png(bundle_id) : std::nullopt;
  if (!png || png->empty()) return lib::Reply::ok(nullptr);
  const std::string_view bytes(reinterpret_cast<const char*>(png->data()), png->size());
  if (support::write_file_atomically(path, bytes)) return lib::Reply::ok(nullptr);
  return lib::Reply::ok(path_text);
}

}  // namespace

std::optional<std::string> icon_file_name(std::string_view bundle_id) {
  std::string name;
  for (char c : bundle_id) {
    const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                      c == '_' || c == '-';
    name += kept ? c : '_';
  }
  if (name == "." || name == "..") return std::nullopt;
  return name + ".png";
}

void register_icon_commands(lib::CommandTable& table) { table.add_all(lib::RunMode::Sync, {
      TAMRIX_COMMAND(app_get_icon, std::optional<std::string>, lib::required<std::string>("bundleId"))
          .on_page("application.getIcon"),
  }); }

}  // namespace tamrix::commands

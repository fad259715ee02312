// app_version, app_quit, app_focus, app_open_download_page, app_check_update.
#include "commands/application.h"
#include "commands/update_check.h"
#include "lib/context.h"
#include "lib/http_client.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "support/log.h"
#include "support/record.h"
#include "support/utf8.h"

namespace tamrix::commands {
namespace {

constexpr const char* kTarget = "tamrix_lib::commands::app";
constexpr std::chrono::seconds kUpdateTimeout{10};
// A changelog is a few kilobytes; a body past this is refused, not kept.
constexpr size_t kChangelogCap = 1024 * 1024;

lib::Reply app_version(const lib::Args&, lib::CommandContext&) {
  return lib::Reply::ok(lib::program_identity().version);
}

lib::Reply app_quit(const lib::Args&, lib::CommandContext& ctx) {
  ctx.shell->exit(0);
  return lib::Reply::ok(nullptr);
}

struct FocusResult {
  bool success = false;
  std::optional<std::string> error;

  static constexpr std::string_view record_name = "FocusResult";
  TAMRIX_FIELDS(FocusResult, success, error | omit);
};

Json focus_result(bool success, std::optional<std::string> error = std::nullopt) {
  return support::to_json(FocusResult{success, std::move(error)});
}

// A name with a dot is a bundle identifier, anything else an application
// name; both compared exactly.
lib::Reply app_focus(const lib::Args& args, lib::CommandContext& ctx) {
  const auto name = args.required<std::string>("name");
  const bool by_id = name.find('.') != std::string::npos;
  std::optional<platform::Application> match;
  if (ctx.platform) {
    for (auto& app : ctx.platform->running_applications()) {
      const auto& key = by_id ? app.bundle_id : app.name;
      if (!key.empty() && key == name) {
        match = std::move(app);
        break;
      }
    }
  }
  if (!match) {
    log::warn(kTarget, "App not found: {}", name);
    return lib::Reply::ok(focus_result(false, "App not found: " + support::quote_prefix(name)));
  }
  if (!ctx.platform->activate_application(match->bundle_id)) {
    log::warn(kTarget, "Failed to activate app: {}", name);
    return lib::Reply::ok(focus_result(false, "Failed to activate: " + support::quote_prefix(name)));
  }
  log::info(kTarget, "Activated app: {}", name);
  return lib::Reply::ok(focus_result(true));
}

// A build without a server of its maker asks nobody: a made-up host would
// only fail for every user.
constexpr const char* kNoServer =
    "This build of Tamrix has no update server configured, so it cannot check for updates.";

lib::Reply app_open_download_page(const lib::Args&, lib::CommandContext& ctx) {
  if (lib::maker_site().empty()) return lib::Reply::fail(kNoServer);
  if (auto failed = ctx.shell->open_url(lib::maker_site() + "/tamrix")) return lib::Reply::fail(*failed);
  return lib::Reply::ok(nullptr);
}

lib::Reply app_check_update(const lib::Args&, lib::CommandContext&) {
  if (lib::maker_site().empty()) {
    UpdateCheckResult none;
    none.current_version = lib::program_identity().version;
    none.error = kNoServer;
    none.no_server = true;
    return lib::Reply::ok(none.to_json());
  }
  const auto fetched = lib::http_get(lib::maker_site() + "/tamrix/changelog.json", kUpdateTimeout, kChangelogCap);
  if (fetched.client_failed) return lib::Reply::fail(fetched.error);
  return lib::Reply::ok(evaluate_update(lib::program_identity().version, fetched).to_json());
}

}  // namespace

void register_app_commands(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Task, {
      TAMRIX_COMMAND(app_quit, void).on_page("application.quit"),
      TAMRIX_COMMAND(app_focus, FocusResult, lib::required<std::string>("name")).on_page("app.focus"),
      TAMRIX_COMMAND(app_open_download_page, void).on_page("application.openDownloadPage"),
      TAMRIX_COMMAND(app_check_update, UpdateCheckResult).on_page("application.checkForUpdate"),
  });
  table.add_all(lib::RunMode::Sync, {
      TAMRIX_COMMAND(app_version, std::string).on_page("application.getVersion"),
  });
}

}  // namespace tamrix::commands

// pomodoro_select_custom_app, pomodoro_add_custom_app,
// pomodoro_get_custom_apps, pomodoro_remove_custom_app: the applications the
// user picked from disk for the allow-list picker. Only the picker reads them.
#include "commands/pomodoro/custom_apps.h"

#include <SQLiteCpp/Exception.h>

#include <cstdlib>
#include <sstream>

#include "commands/pomodoro/commands.h"
#include "database/pool.h"
#include "database/record_rows.h"
#include "database/rows.h"
#include "platform/platform.h"
#include "shell/shell.h"
#include "support/clock.h"
#include "support/log.h"
#include "support/utf8.h"

namespace tamrix::commands::pomodoro {
namespace {

constexpr std::string_view kTarget = "tamrix_lib::commands::pomodoro::custom_apps";

// The system's applications folders first, then the user's own.
std::vector<std::filesystem::path> application_folders() {
  std::vector<std::filesystem::path> folders;
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::stringstream list(dirs && *dirs ? dirs : "/usr/local/share:/usr/share");
  for (std::string dir; std::getline(list, dir, ':');)
    if (!dir.empty()) folders.push_back(std::filesystem::path(dir) / "applications");
  const char* data_home = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (data_home && *data_home)
    folders.push_back(std::filesystem::path(data_home) / "applications");
  else if (home && *home)
    folders.push_back(std::filesystem::path(home) / ".local/share/applications");
  std::vector<std::filesystem::path> existing;
  for (auto& f : folders) {
    std::error_code ec;
    if (std::filesystem::is_directory(f, ec)) existing.push_back(std::move(f));
  }
  return existing;
}

lib::Reply read_selected(platform::Platform* platform, const std::filesystem::path& chosen) {
  const std::string path = support::sanitize_utf8(chosen.string());
  log::info(kTarget, "User selected app: {}", path);
  auto info = platform ? platform->read_application_bundle(chosen) : std::nullopt;
  if (!info) return lib::Reply::fail("Could not read app bundle information");
  log::info(kTarget, "Got app info: {} ({})", info->name, info->bundle_id);
  return lib::Reply::ok(support::to_json(SelectedApp{info->bundle_id, info->name, path}));
}

// Answers after the panel closes; no pool thread waits for the user.
lib::Reply pomodoro_select_custom_app(const lib::Args&, lib::CommandContext& ctx) {
  auto reply = ctx.reply;
  shell::Shell* shell = ctx.shell;
  platform::Platform* platform = ctx.platform;
  shell->open_panel("Select Application", application_folders(), {{"Applications", {"desktop"}}},
                    [reply, shell, platform](std::optional<std::filesystem::path> chosen) {
                      if (!chosen) {
                        reply->send(lib::Reply::ok(nullptr));
                        return;
                      }
                      shell->spawn_task([reply, platform, path = *chosen] {
                        try {
                          reply->send(read_selected(platform, path));
                        } catch (const std::exception& e) {
                          reply->send(lib::Reply::fail(e.what()));
                        }
                      });
                    });
  return lib::Reply::later();
}

lib::Reply pomodoro_add_custom_app(const lib::Args& args, lib::CommandContext& ctx) {
  const auto bundle_id = args.required<std::string>("bundleId");
  const auto app_name = args.required<std::string>("appName");
  const auto app_path = args.optional<std::string>("appPath");
  const int64_t now = support::clock().now_ms();
  auto conn = ctx.pool().get_connection();
  try {
    auto stmt = conn->prepare(
        "INSERT INTO pomodoro_custom_apps (bundle_id, app_name, app_path, created_at) VALUES (?1, ?2, ?3, ?4) "
        "ON CONFLICT(bundle_id) DO UPDATE SET app_name = excluded.app_name, app_path = excluded.app_path");
    stmt.bind(1, bundle_id);
    stmt.bind(2, app_name);
    database::bind_opt(stmt, 3, app_path);
    stmt.bind(4, now);
    stmt.exec();
  } catch (const SQLite::Exception& e) {
    log::error(kTarget, "Failed to add custom app: {}", e.what());
    return lib::Reply::fail("Failed to add custom app");
  }
  int64_t id = 0;
  try {
    auto stmt = conn->prepare("SELECT id FROM pomodoro_custom_apps WHERE bundle_id = ?1");
    stmt.bind(1, bundle_id);
    if (stmt.executeStep()) id = database::read_i64(stmt, 0);
  } catch (const std::exception&) {
  }
  return lib::Reply::ok(support::to_json(PomodoroCustomApp{id, bundle_id, app_name, app_path, now}));
}

lib::Reply pomodoro_get_custom_apps(const lib::Args&, lib::CommandContext& ctx) {
  static const std::string sql =
      "SELECT " + database::column_list<PomodoroCustomApp>() + " FROM pomodoro_custom_apps ORDER BY app_name ASC";
  std::vector<PomodoroCustomApp> out;
  auto conn = ctx.pool().get_connection();
  try {
    out = database::read_records<PomodoroCustomApp>(conn->cached(sql));
  } catch (const SQLite::Exception&) {
    // The rows read so far stand.
  }
  return lib::Reply::ok(support::to_json(out));
}

lib::Reply pomodoro_remove_custom_app(const lib::Args& args, lib::CommandContext& ctx) {
  const auto bundle_id = args.required<std::string>("bundleId");
  auto conn = ctx.pool().get_connection();
  try {
    auto stmt = conn->prepare("DELETE FROM pomodoro_custom_apps WHERE bundle_id = ?1");
    stmt.bind(1, bundle_id);
    return lib::Reply::ok(stmt.exec() > 0);
  } catch (const SQLite::Exception& e) {
    log::error(kTarget, "Failed to remove custom app: {}", e.what());
    return lib::Reply::ok(false);
  }
}

}  // namespace

void register_custom_app_commands(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Task, {
      TAMRIX_COMMAND(pomodoro_select_custom_app, std::optional<pomodoro::SelectedApp>)
          .on_page("pomodoro.selectCustomApp"),
      TAMRIX_COMMAND(pomodoro_add_custom_app, pomodoro::PomodoroCustomApp, lib::required<std::string>("bundleId"),
          lib::required<std::string>("appName"), lib::optional<std::string>("appPath"))
          .on_page("pomodoro.addCustomApp"),
      TAMRIX_COMMAND(pomodoro_get_custom_apps, std::vector<pomodoro::PomodoroCustomApp>)
          .on_page("pomodoro.getCustomApps"),
      TAMRIX_COMMAND(pomodoro_remove_custom_app, bool, lib::required<std::string>("bundleId"))
          .on_page("pomodoro.removeCustomApp"),
  });
}

}  // namespace tamrix::commands::pomodoro

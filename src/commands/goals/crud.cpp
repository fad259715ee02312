// goals_get_all, goals_get, goals_create, goals_update, goals_delete, and
// goals_get_target_apps for the goal form.
#include <SQLiteCpp/Exception.h>

#include <algorithm>
#include <unordered_set>

#include "commands/goals/commands.h"
#include "commands/goals/queries/goal_loaders.h"
#include "commands/goals/validators/goal_input.h"
#include "database/pool.h"
#include "database/record_rows.h"
#include "database/rows.h"
#include "lib/context.h"
#include "platform/platform.h"
#include "services/front_app.h"
#include "support/clock.h"
#include "support/log.h"
#include "support/utf8.h"
#include "tracking/classification.h"

namespace tamrix::commands::goals {

using services::goals::ALL_WEEKDAYS;
using services::goals::DEFAULT_NOTIFY_AT;
using services::goals::Goal;
using services::goals::compact_int_list;
using services::goals::goal_to_json;

namespace {

constexpr std::string_view kTarget = "tamrix_lib::commands::goals::crud";

Json goal_or_null(const std::optional<Goal>& goal) { return goal ? goal_to_json(*goal) : Json(nullptr); }

lib::Reply goals_get_all(const lib::Args&, lib::CommandContext& ctx) {
  Json out = Json::array();
  for (const auto& g : queries::load_all_goals(ctx.pool())) out.push_back(goal_to_json(g));
  return lib::Reply::ok(std::move(out));
}

lib::Reply goals_get(const lib::Args& args, lib::CommandContext& ctx) {
  const auto id = args.required<int64_t>("id");
  return lib::Reply::ok(goal_or_null(queries::load_goal(ctx.pool(), id)));
}

lib::Reply goals_create(const lib::Args& args, lib::CommandContext& ctx) {
  const auto in = validators::read_goal_create_input(args, "input");
  const int64_t now = support::clock().now_ms();
  std::optional<int64_t> id;
  {
    auto conn = ctx.pool().get_connection();
    try {
      auto stmt = conn->prepare(
          "INSERT INTO goals (name, type, target_type, target_value, target_display_name, sub_target, "
          "sub_target_display_name, limit_ms, period, enabled, notify_at, allow_extensions, active_days, "
          "time_window_start, time_window_end, created_at, updated_at) "
          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 1, ?10, ?11, ?12, ?13, ?14, ?15, ?15)");
      stmt.bind(1, in.name);
      stmt.bind(2, in.type);
      stmt.bind(3, in.target_type);
      stmt.bind(4, in.target_value);
      stmt.bind(5, in.target_display_name);
      database::bind_opt(stmt, 6, in.sub_target);
      database::bind_opt(stmt, 7, in.sub_target_display_name);
      stmt.bind(8, static_cast<int64_t>(in.limit_ms));
      stmt.bind(9, in.period);
      stmt.bind(10, compact_int_list(in.notify_at.value_or(DEFAULT_NOTIFY_AT)));
      stmt.bind(11, in.allow_extensions.value_or(true) ? 1 : 0);
      stmt.bind(12, compact_int_list(in.active_days.value_or(ALL_WEEKDAYS)));
      database::bind_opt(stmt, 13, in.time_window_start);
      database::bind_opt(stmt, 14, in.time_window_end);
      stmt.bind(15, static_cast<int64_t>(now));
      stmt.exec();
      id = conn->last_insert_id();
    } catch (const SQLite::Exception& e) {
      log::error(kTarget, "Failed to create goal: {}", e.what());
      return lib::Reply::ok(nullptr);
    }
  }
  return lib::Reply::ok(goal_or_null(queries::load_goal(ctx.pool(), *id)));
}

// The stored values an update starts from.
struct StoredGoal {
  std::string name;
  int64_t limit_ms;
  int32_t enabled;
  std::string notify_at;
  std::string type;
  std::string period;
  std::optional<std::string> sub_target;
  std::optional<std::string> sub_target_display_name;
  int32_t allow_extensions;
  std::optional<std::string> active_days;
  std::optional<int64_t> time_window_start;
  std::optional<int64_t> time_window_end;

  static constexpr std::string_view record_name = "StoredGoal";
  TAMRIX_FIELDS(StoredGoal, name, limit_ms, enabled, notify_at, type, period, sub_target, sub_target_display_name,
                allow_extensions, active_days, time_window_start, time_window_end);
};

std::optional<StoredGoal> read_stored(database::Connection& conn, int64_t id) {
  try {
    auto s = conn.prepare("SELECT " + database::column_list<StoredGoal>() + " FROM goals WHERE id = ?1");
    s.bind(1, static_cast<int64_t>(id));
    if (!s.executeStep()) return std::nullopt;
    StoredGoal stored{};
    database::RecordRows<StoredGoal>(s).read(s, stored);
    return stored;
  } catch (const SQLite::Exception&) {
    return std::nullopt;
  } catch (const database::RowError&) {
    return std::nullopt;
  }
}

lib::Reply goals_update(const lib::Args& args, lib::CommandContext& ctx) {
  const auto id = args.required<int64_t>("id");
  const auto up = validators::read_goal_update_input(args, "updates");
  const int64_t now = support::clock().now_ms();
  {
    auto conn = ctx.pool().get_connection();
    if (auto st = read_stored(*conn, id)) {
      try {
        auto s = conn->prepare(
            "UPDATE goals SET name = ?1, limit_ms = ?2, enabled = ?3, notify_at = ?4, type = ?5, period = ?6, "
            "sub_target = ?7, sub_target_display_name = ?8, allow_extensions = ?9, active_days = ?10, "
            "time_window_start = ?11, time_window_end = ?12, updated_at = ?13 WHERE id = ?14");
        s.bind(1, up.name.value_or(st->name));
        s.bind(2, static_cast<int64_t>(up.limit_ms.value_or(st->limit_ms)));
        s.bind(3, up.enabled ? (*up.enabled ? 1 : 0) : st->enabled);
        s.bind(4, up.notify_at ? compact_int_list(*up.notify_at) : st->notify_at);
        s.bind(5, up.type.value_or(st->type));
        s.bind(6, up.period.value_or(st->period));
        database::bind_opt(s, 7, up.sub_target.applied_to(st->sub_target));
        database::bind_opt(s, 8, up.sub_target_display_name.applied_to(st->sub_target_display_name));
        s.bind(9, up.allow_extensions ? (*up.allow_extensions ? 1 : 0) : st->allow_extensions);
        s.bind(10, up.active_days ? compact_int_list(*up.active_days)
                                  : st->active_days.value_or(compact_int_list(ALL_WEEKDAYS)));
        database::bind_opt(s, 11, up.time_window_start.applied_to(st->time_window_start));
        database::bind_opt(s, 12, up.time_window_end.applied_to(st->time_window_end));
        s.bind(13, static_cast<int64_t>(now));
        s.bind(14, static_cast<int64_t>(id));
        s.exec();
      } catch (const SQLite::Exception& e) {
        log::error(kTarget, "Failed to update goal: {}", e.what());
        return lib::Reply::fail(std::string("Failed to update goal: ") + e.what());
      }
    }
  }
  return lib::Reply::ok(goal_or_null(queries::load_goal(ctx.pool(), id)));
}

lib::Reply goals_delete(const lib::Args& args, lib::CommandContext& ctx) {
  const auto id = args.required<int64_t>("id");
  auto conn = ctx.pool().get_connection();
  try {
    // One transaction: a goal is never left without its notifications but
    // still present, nor half deleted.
    const int deleted = database::immediate_transaction(*conn, [&] {
      try {
        auto n = conn->prepare("DELETE FROM goal_notifications WHERE goal_id = ?1");
        n.bind(1, static_cast<int64_t>(id));
        n.exec();
      } catch (const SQLite::Exception&) {
        // The goal's own delete below reports what matters.
      }
      auto g = conn->prepare("DELETE FROM goals WHERE id = ?1");
      g.bind(1, static_cast<int64_t>(id));
      return g.exec();
    });
    return lib::Reply::ok(deleted > 0);
  } catch (const SQLite::Exception& e) {
    log::error(kTarget, "Failed to delete goal: {}", e.what());
    return lib::Reply::ok(false);
  }
}

// An application a goal can be set on, before any of it was tracked.
struct TargetApp {
  std::string bundle_id;
  std::string app_name;
  bool is_browser = false;
  bool is_ide = false;
  bool is_running = false;

  static constexpr std::string_view record_name = "TargetApp";
  TAMRIX_FIELDS(TargetApp, bundle_id, app_name, is_browser, is_ide, is_running);
};

// The running applications, then the installed ones not running, each once
// by identity and by name, never this program; sorted by name.
lib::Reply goals_get_target_apps(const lib::Args&, lib::CommandContext& ctx) {
  std::vector<TargetApp> apps;
  std::unordered_set<std::string> seen;
  const auto add = [&](const std::string& bundle_id, const std::string& name, bool running) {
    if (bundle_id.empty() || name.empty() || services::is_own_bundle_id(bundle_id)) return;
    if (!seen.insert(bundle_id).second) return;
    apps.push_back({bundle_id, support::sanitize_utf8(name), tracking::is_browser_app(bundle_id),
                    tracking::is_ide_app(bundle_id), running});
  };
  if (ctx.platform) {
    for (const auto& app : ctx.platform->running_applications()) add(app.bundle_id, app.name, true);
    for (const auto& app : ctx.platform->installed_applications()) add(app.bundle_id, app.name, false);
  }
  const auto key = [](std::string name) {
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return name;
  };
  std::stable_sort(apps.begin(), apps.end(),
                   [&](const TargetApp& a, const TargetApp& b) { return key(a.app_name) < key(b.app_name); });
  return lib::Reply::ok(support::to_json(apps));
}

}  // namespace

void register_crud_commands(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Task, {
      TAMRIX_COMMAND(goals_get_all, std::vector<services::goals::Goal>).on_page("goals.getAll"),
      TAMRIX_COMMAND(goals_get, std::optional<services::goals::Goal>, lib::required<int64_t>("id"))
          .on_page("goals.get"),
      TAMRIX_COMMAND(goals_create, std::optional<services::goals::Goal>,
          lib::required<goals::validators::GoalCreateInput>("input"))
          .on_page("goals.create"),
      TAMRIX_COMMAND(goals_update, std::optional<services::goals::Goal>, lib::required<int64_t>("id"),
          lib::required<goals::validators::GoalUpdateInput>("updates")).on_page("goals.update"),
      TAMRIX_COMMAND(goals_delete, bool, lib::required<int64_t>("id")).on_page("goals.delete"),
      TAMRIX_COMMAND(goals_get_target_apps, std::vector<goals::TargetApp>).on_page("goals.getTargetApps"),
  });
}

}  // namespace tamrix::commands::goals

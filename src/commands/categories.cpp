// category_get, category_get_all, category_set, category_remove,
// category_get_available: the user's overrides in app_categories. None of
// them answers an error text of its own; a failed write answers false.
#include "commands/categories.h"

#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include "commands/defaults.h"
#include "commands/registry.h"
#include "database/record_rows.h"
#include "lib/app_state.h"
#include "support/clock.h"
#include "support/log.h"
#include "tracking/classification.h"
#include "types/defaults/resolution.h"

namespace tamrix::commands {
namespace {

constexpr const char* kTarget = "tamrix_lib::commands::categories";

bool contains_any(std::string_view text, std::initializer_list<std::string_view> words) {
  for (auto w : words)
    if (text.find(w) != std::string_view::npos) return true;
  return false;
}

// This command's own guess: case-sensitive, on the identifier as passed, and
// deliberately apart from the defaults and the keyword guess of resolution.
std::string fallback_category(std::string_view bundle_id) {
  if (tracking::is_browser_app(bundle_id)) return "Browsers";
  if (tracking::is_ide_app(bundle_id)) return "Development";
  if (contains_any(bundle_id, {"mail", "outlook", "slack", "discord", "teams"})) return "Communication";
  if (contains_any(bundle_id, {"finder", "explorer"})) return "Utilities";
  if (contains_any(bundle_id, {"music", "spotify"})) return "Entertainment";
  if (contains_any(bundle_id, {"terminal", "iterm"})) return "Development";
  if (contains_any(bundle_id, {"notes", "notion", "obsidian"})) return "Productivity";
  if (contains_any(bundle_id, {"figma", "sketch", "photoshop"})) return "Design";
  return "Other";
}

lib::Reply category_get(const lib::Args& args, lib::CommandContext& ctx) {
  const auto bundle_id = args.required<std::string>("bundleId");
  auto conn = ctx.state->get_connection();
  try {
    auto& stmt = conn->cached("SELECT category FROM app_categories WHERE bundle_id = ?1");
    stmt.bind(1, bundle_id);
    if (stmt.executeStep()) return lib::Reply::ok(database::read_text(stmt, 0));
  } catch (const std::exception&) {
    // Falls back like a missing row.
  }
  return lib::Reply::ok(fallback_category(bundle_id));
}

lib::Reply category_get_all(const lib::Args&, lib::CommandContext& ctx) {
  static const std::string sql =
      "SELECT " + database::column_list<AppCategory>() + " FROM app_categories ORDER BY updated_at DESC";
  auto conn = ctx.state->get_connection();
  std::vector<AppCategory> list;
  try {
    // A kind or sub-application that is not text reads as none.
    list = database::read_records<AppCategory>(conn->cached(sql), database::Odd::Absent);
  } catch (const std::exception&) {
    // A failed read ends the list.
  }
  return lib::Reply::ok(support::to_json(list));
}

void write_override(database::Connection& conn, const std::string& bundle_id, const std::string& app_name,
                    const std::string& category, const std::optional<std::string>& productivity,
                    const std::optional<std::string>& sub_app, int64_t now) {
  // Both inserts begin with the same four values.
  const auto bind_override = [&](SQLite::Statement& insert) {
    insert.bind(1, bundle_id);
    insert.bind(2, app_name);
    insert.bind(3, category);
    database::bind_opt(insert, 4, productivity);
  };
  if (sub_app) {
    auto& upsert = conn.cached(
        "INSERT INTO app_categories (bundle_id, app_name, category, productivity_type, sub_app, updated_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT(bundle_id, sub_app) DO UPDATE SET "
        "category = ?3, productivity_type = ?4, updated_at = ?6");
    bind_override(upsert);
    upsert.bind(5, *sub_app);
    upsert.bind(6, now);
    upsert.exec();
    return;
  }
  // NULL sub_app rows are not unique in the table, so the look-up and the
  // write share one write transaction: two quick calls cannot both insert.
  database::immediate_transaction(conn, [&] {
    std::optional<int64_t> id;
    try {
      auto& lookup = conn.cached("SELECT id FROM app_categories WHERE bundle_id = ?1 AND sub_app IS NULL");
      lookup.bind(1, bundle_id);
      if (lookup.executeStep()) id = database::read_i64(lookup, 0);
      lookup.reset();
    } catch (const std::exception&) {
      id.reset();  // insert instead
    }
    if (id) {
      auto& update = conn.cached(
          "UPDATE app_categories SET category = ?1, productivity_type = ?2, updated_at = ?3 WHERE id = ?4");
      update.bind(1, category);
      database::bind_opt(update, 2, productivity);
      update.bind(3, now);
      update.bind(4, *id);
      update.exec();
    } else {
      auto& insert = conn.cached(
          "INSERT INTO app_categories (bundle_id, app_name, category, productivity_type, sub_app, updated_at) "
          "VALUES (?1, ?2, ?3, ?4, NULL, ?5)");
      bind_override(insert);
      insert.bind(5, now);
      insert.exec();
    }
  });
}

lib::Reply category_set(const lib::Args& args, lib::CommandContext& ctx) {
  const auto bundle_id = args.required<std::string>("bundleId");
  const auto app_name = args.required<std::string>("appName");
  const auto category = args.required<std::string>("category");
  const auto productivity = args.optional<std::string>("productivityType");
  const auto sub_app = args.optional<std::string>("subApp");
  const int64_t now = support::clock().now_ms();
  {
    auto conn = ctx.state->get_connection();
    try {
      write_override(*conn, bundle_id, app_name, category, productivity, sub_app, now);
    } catch (const std::exception& e) {
      log::error(kTarget, "Failed to set category: {}", e.what());
      return lib::Reply::ok(false);
    }
  }
  types::defaults::invalidate_category_cache(ctx.state->categories, bundle_id, sub_app);
  return lib::Reply::ok(true);
}

lib::Reply category_remove(const lib::Args& args, lib::CommandContext& ctx) {
  const auto bundle_id = args.required<std::string>("bundleId");
  const auto sub_app = args.optional<std::string>("subApp");
  int deleted = 0;
  {
    auto conn = ctx.state->get_connection();
    try {
      auto& stmt = sub_app ? conn->cached("DELETE FROM app_categories WHERE bundle_id = ?1 AND sub_app = ?2")
                           : conn->cached("DELETE FROM app_categories WHERE bundle_id = ?1 AND sub_app IS NULL");
      stmt.bind(1, bundle_id);
      if (sub_app) stmt.bind(2, *sub_app);
      deleted = stmt.exec();
    } catch (const std::exception& e) {
      log::error(kTarget, "Failed to remove category: {}", e.what());
      return lib::Reply::ok(false);
    }
  }
  types::defaults::invalidate_category_cache(ctx.state->categories, bundle_id, sub_app);
  return lib::Reply::ok(deleted > 0);
}

lib::Reply category_get_available(const lib::Args&, lib::CommandContext&) {
  // The page's picker list: ten names in this order, not the model's 19.
  return lib::Reply::ok(Json::array({"Development", "Productivity", "Communication", "Entertainment", "Social",
                                     "Utilities", "Design", "Reference", "Finance", "Other"}));
}

}  // namespace

void register_categories_commands(lib::CommandTable& table) {
  table.add_all(lib::RunMode::Task, {
      TAMRIX_COMMAND(category_get, std::string, lib::required<std::string>("bundleId")).on_page("categories.get"),
      TAMRIX_COMMAND(category_get_all, std::vector<AppCategory>).on_page("categories.getAll"),
      TAMRIX_COMMAND(category_set, bool, lib::required<std::string>("bundleId"), lib::required<std::string>("appName"),
          lib::required<std::string>("category"), lib::optional<std::string>("productivityType"),
          lib::optional<std::string>("subApp")).on_page("categories.set"),
      TAMRIX_COMMAND(category_remove, bool, lib::required<std::string>("bundleId"),
          lib::optional<std::string>("subApp")).on_page("categories.remove"),
      TAMRIX_COMMAND(category_get_available, std::vector<std::string>).on_page("categories.getAvailable"),
  });
  register_defaults_commands(table);
}

}  // namespace tamrix::commands

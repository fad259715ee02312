#include "commands/goals/queries/category_sessions.h"

#include <unordered_map>
#include <unordered_set>

#include "commands/goals/calculations/usage_rules.h"
#include "commands/goals/helpers.h"
#include "database/rows.h"
#include "types/defaults/resolution.h"

namespace tamrix::commands::goals::queries {
namespace {

using database::read_i64;
using database::read_opt_i64;
using database::read_opt_text;
using database::read_text;

// The user's overrides. Lowest id first, so a duplicated application-level
// row (NULL sub_app is not unique in SQLite) resolves the same every time.
std::unordered_map<AppTargetKey, std::string, AppTargetKeyHash> load_overrides(database::Connection& conn) {
  std::unordered_map<AppTargetKey, std::string, AppTargetKeyHash> out;
  auto& stmt = conn.cached("SELECT bundle_id, sub_app, category FROM app_categories ORDER BY id");
  while (stmt.executeStep()) {
    try {
      out.try_emplace(AppTargetKey{read_text(stmt, 0), read_opt_text(stmt, 1)}, read_text(stmt, 2));
    } catch (const database::RowError&) {
    }
  }
  return out;
}

}  // namespace

std::vector<CategorySession> select_category_sessions(database::Connection& conn, const CategorySessionFilter& filter) {
  if (filter.categories.empty()) return {};
  const std::unordered_set<std::string> wanted(filter.categories.begin(), filter.categories.end());

  auto& stmt = conn.cached(
      filter.positive_duration_only
          ? "SELECT id, bundle_id, sub_app, date, session_type, start_time, end_time, duration_ms, app_name "
            "FROM app_sessions WHERE date BETWEEN ?1 AND ?2 AND duration_ms > 0 ORDER BY start_time"
          : "SELECT id, bundle_id, sub_app, date, session_type, start_time, end_time, duration_ms, app_name "
            "FROM app_sessions WHERE date BETWEEN ?1 AND ?2 ORDER BY start_time");
  stmt.bind(1, filter.first_date);
  stmt.bind(2, filter.last_date);
  std::vector<CategorySession> rows;
  while (stmt.executeStep()) {
    try {
      CategorySession r;
      r.id = read_i64(stmt, 0);
      r.bundle_id = read_text(stmt, 1);
      r.sub_app = read_opt_text(stmt, 2);
      r.date = read_text(stmt, 3);
      r.session_type = read_opt_text(stmt, 4);
      r.start_time = read_i64(stmt, 5);
      r.end_time = read_opt_i64(stmt, 6);
      r.duration_ms = read_opt_i64(stmt, 7);
      r.app_name = read_text(stmt, 8);
      if (!calculations::session_type_counts(r.bundle_id, r.session_type)) continue;
      rows.push_back(std::move(r));
    } catch (const database::RowError&) {
    }
  }
  if (rows.empty()) return rows;

  const auto overrides = load_overrides(conn);
  std::unordered_map<AppTargetKey, std::string, AppTargetKeyHash> resolved;
  auto resolve = [&](const CategorySession& r) -> const std::string& {
    AppTargetKey key{r.bundle_id, r.sub_app};
    if (auto it = resolved.find(key); it != resolved.end()) return it->second;
    auto found = r.sub_app ? overrides.find(key) : overrides.end();
    if (found == overrides.end()) found = overrides.find(AppTargetKey{r.bundle_id, std::nullopt});
    std::string category = found != overrides.end()
                               ? found->second
                               : ::tamrix::types::defaults::default_category_for(r.bundle_id, r.sub_app);
    return resolved.emplace(std::move(key), std::move(category)).first->second;
  };

  std::vector<CategorySession> out;
  for (auto& r : rows) {
    const std::string& category = resolve(r);
    if (!wanted.count(category)) continue;
    r.category = category;
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace tamrix::commands::goals::queries

#include "types/defaults/resolution.h"

#include "database/rows.h"
#include "support/clock.h"
#include "tracking/classification.h"
#include "types/defaults/tables.h"

namespace tamrix::types::defaults {
namespace {

// The first row's category; any failure counts as no row.
std::optional<std::string> first_category(database::Connection& conn, const std::string& sql,
                                          const std::string& bundle_id, const std::string* sub_app) {
  try {
    auto& stmt = conn.cached(sql);
    stmt.bind(1, bundle_id);
    if (sub_app) stmt.bind(2, *sub_app);
    std::optional<std::string> found;
    if (stmt.executeStep()) found = database::read_text(stmt, 0);
    stmt.reset();
    return found;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string query_sources(database::Pool& pool, const std::string& bundle_id,
                          const std::optional<std::string>& sub_app) {
  auto conn = pool.get_connection();
  if (sub_app)
    if (auto found = first_category(*conn, "SELECT category FROM app_categories WHERE bundle_id = ?1 AND sub_app = ?2",
                                    bundle_id, &*sub_app))
      return *found;
  if (auto found = first_category(*conn, "SELECT category FROM app_categories WHERE bundle_id = ?1 AND sub_app IS NULL",
                                  bundle_id, nullptr))
    return *found;
  return default_category_for(bundle_id, sub_app);
}

}  // namespace

std::string resolve_category(SharedCategoryCache& cache, database::Pool& pool, const std::string& bundle_id,
                             const std::optional<std::string>& sub_app) {
  const std::string key = category_cache_key(bundle_id, sub_app);
  if (auto hit = cache.read()->find(key, support::clock().monotonic_ms())) return *hit;
  std::string category = query_sources(pool, bundle_id, sub_app);
  cache.write()->store(key, category, support::clock().monotonic_ms());
  return category;
}

void invalidate_category_cache(SharedCategoryCache& cache, std::string_view bundle_id,
                               const std::optional<std::string>& sub_app) {
  cache.write()->erase(category_cache_key(bundle_id, sub_app));
}

std::string default_category_for(std::string_view bundle_id, const std::optional<std::string>& sub_app) {
  if (sub_app && tracking::is_browser_app(bundle_id))
    if (auto row = lookup_domain_default(*sub_app)) return row->second;
  if (auto row = lookup_app_default(bundle_id)) return std::string(category_name(row->first));
  return std::string(category_name(guess_category(bundle_id)));
}

}  // namespace tamrix::types::defaults

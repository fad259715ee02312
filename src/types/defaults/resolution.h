#pragma once
// Which category an application, or a web domain or project inside it,
// belongs to. Sources in order: the user's override for the sub-application,
// the override for the whole application, then the defaults (domain table
// for a browser's sub-application, application table, keyword guess).
//
// Answers are kept in `cache` for 60 s on the monotonic clock; the
// override commands drop the one key they change.
#include <optional>
#include <string>
#include <string_view>

#include "database/pool.h"
#include "types/defaults/category_cache.h"

namespace tamrix::types::defaults {

// The category text, never absent. An override's text and a domain row's
// category are passed on as stored (they may lie outside the 19 names); the
// application table and the guess give one of the 19. Query failures fall
// through to the next source silently; only a failed pool checkout throws
// DbError("Failed to get connection from pool"). The cache lock is never
// held while the database or a table is read.
std::string resolve_category(SharedCategoryCache& cache, database::Pool& pool, const std::string& bundle_id,
                             const std::optional<std::string>& sub_app);

// Removes at most the one entry of exactly this key.
void invalidate_category_cache(SharedCategoryCache& cache, std::string_view bundle_id,
                               const std::optional<std::string>& sub_app);

// The defaults alone, without overrides or cache (reports and export use it).
std::string default_category_for(std::string_view bundle_id, const std::optional<std::string>& sub_app);

}  // namespace tamrix::types::defaults

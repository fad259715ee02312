#include "tracking/classification.h"

#include <unordered_set>

namespace tamrix::tracking {
namespace {

using IdSet = std::unordered_set<std::string_view>;

// Built once on first use (function-local statics are thread-safe), read-only after.
template <size_t N>
IdSet make_set(const std::array<std::string_view, N>& ids) {
  return IdSet(ids.begin(), ids.end());
}

}  // namespace

bool is_ide_app(std::string_view bundle_id) {
  static const IdSet ids = make_set(IDE_BUNDLE_IDS);
  return ids.contains(bundle_id);
}

bool is_browser_app(std::string_view bundle_id) {
  static const IdSet ids = make_set(BROWSER_BUNDLE_IDS);
  return ids.contains(bundle_id);
}

bool is_tracking_ignored(std::string_view bundle_id) {
  static const IdSet ids = make_set(TRACKING_IGNORE_BUNDLE_IDS);
  return ids.contains(bundle_id);
}

}  // namespace tamrix::tracking

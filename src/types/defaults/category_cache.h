#pragma once
// Resolved categories by key, each valid for a fixed time after it was
// stored. Not locked: the program's one instance, in the application state,
// is shared as a SharedCategoryCache. Times are monotonic milliseconds
// passed in by the caller.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "support/guarded.h"

namespace tamrix::types::defaults {

// "bundle:sub_app" for a non-empty sub-application, else the bundle alone.
std::string category_cache_key(std::string_view bundle_id, const std::optional<std::string>& sub_app);

class CategoryCache {
 public:
  static constexpr int64_t kEntryLifetimeMs = 60'000;
  static constexpr size_t kMaxEntries = 500;

  // The category stored under `key` while `now` is strictly before its
  // expiry. A hit does not extend the entry; an expired one stays until
  // replaced or purged.
  std::optional<std::string> find(const std::string& key, int64_t now) const;

  // Stores with expiry now + lifetime. A full cache (kMaxEntries or more)
  // first drops every expired entry, then, if still full, the quarter that
  // expires earliest, so it never holds more than kMaxEntries.
  void store(const std::string& key, std::string category, int64_t now);

  void erase(const std::string& key) { entries_.erase(key); }
  void clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::string category;
    int64_t expires_at;
  };
  void purge(int64_t now);

  std::unordered_map<std::string, Entry> entries_;
};

// One database's resolved categories, shared by every thread that reads it.
using SharedCategoryCache = support::Guarded<CategoryCache>;

}  // namespace tamrix::types::defaults

#include "types/defaults/category_cache.h"

#include <algorithm>
#include <vector>

namespace tamrix::types::defaults {

std::string category_cache_key(std::string_view bundle_id, const std::optional<std::string>& sub_app) {
  std::string key(bundle_id);
  if (sub_app && !sub_app->empty()) {
    key += ':';
    key += *sub_app;
  }
  return key;
}

std::optional<std::string> CategoryCache::find(const std::string& key, int64_t now) const {
  auto it = entries_.find(key);
  if (it == entries_.end() || now >= it->second.expires_at) return std::nullopt;
  return it->second.category;
}

void CategoryCache::store(const std::string& key, std::string category, int64_t now) {
  if (entries_.size() >= kMaxEntries) purge(now);
  entries_.insert_or_assign(key, Entry{std::move(category), now + kEntryLifetimeMs});
}

void CategoryCache::purge(int64_t now) {
  std::erase_if(entries_, [now](const auto& item) { return now >= item.second.expires_at; });
  if (entries_.size() < kMaxEntries) return;
  std::vector<std::pair<int64_t, const std::string*>> by_expiry;
  by_expiry.reserve(entries_.size());
  for (const auto& [key, entry] : entries_) by_expiry.emplace_back(entry.expires_at, &key);
  const size_t doomed = entries_.size() / 4;
  std::nth_element(by_expiry.begin(), by_expiry.begin() + static_cast<std::ptrdiff_t>(doomed), by_expiry.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> keys;
  keys.reserve(doomed);
  for (size_t i = 0; i < doomed; ++i) keys.push_back(*by_expiry[i].second);
  for (const auto& key : keys) entries_.erase(key);
}

}  // namespace tamrix::types::defaults

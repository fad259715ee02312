#include "services/goals/app_target.h"

#include <functional>

namespace tamrix::services::goals {

AppTargetView view_of(const AppTargetKey& key) {
  return {key.bundle_id, key.sub_target ? std::optional<std::string_view>(*key.sub_target) : std::nullopt};
}

size_t AppTargetKeyHash::operator()(const AppTargetView& k) const {
  const size_t h = std::hash<std::string_view>{}(k.bundle_id);
  if (!k.sub_target) return h;
  return h ^ (std::hash<std::string_view>{}(*k.sub_target) * 31 + 0x9e3779b97f4a7c15ULL);
}

}  // namespace tamrix::services::goals

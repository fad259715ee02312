#include "services/front_app.h"

#include "support/log.h"

namespace tamrix::services {

bool is_own_bundle_id(std::string_view bundle_id) {
  return bundle_id == "com.tamrix.app" || bundle_id.starts_with("com.tamrix") || bundle_id.starts_with("dev.tamrix");
}

std::optional<platform::Application> get_topmost_non_tamrix_app(platform::Platform* platform) {
  if (!platform) return std::nullopt;
  // A front application without an identity counts as none in front.
  if (auto front = platform->front_application(); front && !front->bundle_id.empty()) {
    if (!is_own_bundle_id(front->bundle_id)) {
      if (front->name.empty()) front->name = "Unknown";
      return front;
    }
  }
  auto below = platform->topmost_foreign_application();
  // The platform already passes over our windows; the identity test guards
  // against a build of ours that it does not recognise by window.
  if (!below || below->bundle_id.empty() || is_own_bundle_id(below->bundle_id)) return std::nullopt;
  log::info("tamrix_lib::platform::app_observer::workspace", "get_topmost_non_tamrix_app: found {} ({})", below->name,
            below->bundle_id);
  return below;
}

}  // namespace tamrix::services

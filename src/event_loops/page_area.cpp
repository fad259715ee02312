#include "event_loops/page_area.h"

#include "support/clock.h"

namespace tamrix::event_loops {

double fallback_offset(std::string_view bundle_id) {
  if (bundle_id == "com.apple.Safari") return 52;
  if (bundle_id == "company.thebrowser.Browser") return 70;
  if (bundle_id == "com.google.Chrome" || bundle_id == "com.brave.Browser" || bundle_id == "com.microsoft.edgemac" ||
      bundle_id == "com.google.Chrome.canary")
    return 85;
  return 80;
}

ViewportBounds page_area_of(const platform::WindowLayout& layout, std::string_view bundle_id) {
  using Role = platform::WindowPart::Role;
  const auto& w = layout.frame;
  double top = w.y;
  if (layout.parts) {
    for (const auto& part : *layout.parts) {
      const bool bar = part.role == Role::Toolbar || part.role == Role::TabGroup || part.role == Role::Group;
      const auto& b = part.bounds;
      if (bar && b.y < w.y + 150 && b.width > 200 && b.height < 200 && b.y + b.height > top) top = b.y + b.height;
    }
  }
  if (!layout.parts || !(top > w.y + 10)) top = w.y + fallback_offset(bundle_id);
  return {w.x, top, w.width, w.y + w.height - top};
}

std::optional<ViewportBounds> ViewportCache::get(platform::Platform& platform, const platform::Application& window) {
  const std::string& bundle_id = window.bundle_id;
  {
    std::lock_guard lock(mutex_);
    if (entry_ && entry_->bundle_id == bundle_id) {
      const int64_t age = support::clock().monotonic_ms() - entry_->measured_at;
      if ((age < 0 ? 0 : age) < 60'000) return entry_->bounds;
    }
  }
  const auto layout = platform.window_layout(window);
  if (!layout) return std::nullopt;
  const auto bounds = page_area_of(*layout, bundle_id);
  std::lock_guard lock(mutex_);
  entry_ = Entry{bundle_id, bounds, support::clock().monotonic_ms()};
  return bounds;
}

}  // namespace tamrix::event_loops

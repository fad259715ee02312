#pragma once
// Where a browser's page begins: below the lowest bar or group hanging from
// the window's top (top within 150 points of the window's top, wider than
// 200, lower than 200), when that ends more than 10 points down; otherwise
// at the browser's usual toolbar height. Measured at most once a minute per
// browser: only the last measured browser is kept.
//
//   window (0, 0, 1440 x 900), toolbar at y 0 height 85 → (0, 85, 1440 x 815)
//   Safari, no readable parts → top at window y + 52
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "event_loops/focus_events.h"
#include "platform/platform.h"

namespace tamrix::event_loops {

// Toolbar height assumed when the window's parts tell nothing.
double fallback_offset(std::string_view bundle_id);

// Pure: the page area of a measured window.
ViewportBounds page_area_of(const platform::WindowLayout& layout, std::string_view bundle_id);

class ViewportCache {
 public:
  // The cached area when it is for `window`'s application and under 60 s
  // old; else measures its window (without holding the lock) and caches a
  // successful measurement.
  std::optional<ViewportBounds> get(platform::Platform& platform, const platform::Application& window);

 private:
  struct Entry {
    std::string bundle_id;
    ViewportBounds bounds;
    int64_t measured_at = 0;  // monotonic ms
  };
  std::mutex mutex_;
  std::optional<Entry> entry_;
};

}  // namespace tamrix::event_loops

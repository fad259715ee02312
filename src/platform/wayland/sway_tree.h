#pragma once
// What sway's IPC (the socket in $SWAYSOCK) tells of its windows that the
// foreign-toplevel protocol leaves out: each window's process, its place on
// screen and, for an XWayland window, its X window and class.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/json.h"

namespace tamrix::platform::wayland {

struct SwayView {
  int64_t pid = 0;
  std::string app_id;  // Wayland-native windows
  bool xwayland = false;
  uint32_t x_window = 0;  // XWayland windows
  std::string x_class, x_instance;
  std::string title;
  bool focused = false;
  Bounds frame;  // the window's content, in layout coordinates
};

// Every window of a get_tree answer, tiled and floating, in tree order.
std::vector<SwayView> views_of_tree(const Json& tree);

// The windows sway has now; nothing when $SWAYSOCK is unset or sway does
// not answer within a short wait.
std::optional<std::vector<SwayView>> sway_views();

// The identity the window goes by in the foreign-toplevel protocol: its app
// id, or its X class for an XWayland window.
const std::string& toplevel_app_id(const SwayView& view);

}  // namespace tamrix::platform::wayland

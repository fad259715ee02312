#pragma once
// Which Wayland protocols the session's compositor offers, asked once over a
// short connection of its own. Both the platform choice and the shell's
// toolkit backend depend on it, before either opens anything else.
#include <string>
#include <vector>

namespace tamrix::platform::wayland {

struct Offer {
  bool connected = false;       // a compositor answered at WAYLAND_DISPLAY
  bool front_windows = false;   // zwlr_foreign_toplevel_manager_v1
  bool layers = false;          // zwlr_layer_shell_v1
  bool idle = false;            // ext_idle_notifier_v1 or org_kde_kwin_idle
};

// Nothing connected when WAYLAND_DISPLAY is unset or nobody answers there.
Offer compositor_offer();

}  // namespace tamrix::platform::wayland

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

// The bus name of the session's compositor where it can report its window
// in front itself, through a script of the program's (KWin: org.kde.KWin);
// empty where none runs on the session bus.
std::string reporting_compositor();

// Whether the program is a Wayland client of this compositor: where the
// compositor names its windows to others, or reports them itself, and
// stacks layers over them (only a layer covers its native windows).
inline bool runs_natively(const Offer& offer, const std::string& reporter) {
  return offer.layers && (offer.front_windows || !reporter.empty());
}

}  // namespace tamrix::platform::wayland

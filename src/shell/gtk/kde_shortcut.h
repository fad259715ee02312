#pragma once
// A system-wide key through KDE Plasma's own shortcut service (KGlobalAccel
// on the session bus): in its Wayland session no program may grab a key,
// but the desktop binds one for it, and the user may change it in the
// desktop's shortcut settings.
#include <functional>
#include <optional>
#include <string>

#include "shell/shell.h"

namespace tamrix::shell::gtk {

// Whether the session bus has the service.
bool kde_shortcuts_offered();

// Binds `shortcut` (the desktop's saved choice, where the user made one) and
// calls `pressed` on the main loop at each press; the error text when the
// service refused or gave it no key (another action holds it).
std::optional<std::string> bind_kde_shortcut(const Shortcut& shortcut, std::function<void()> pressed);

}  // namespace tamrix::shell::gtk

#pragma once
// Questions about all top-level windows, answered from the window manager's
// root lists (_NET_CLIENT_LIST, _NET_CLIENT_LIST_STACKING), and asking the
// window manager to bring a window to the front.
#include <optional>
#include <string_view>
#include <vector>

#include "platform/linux/window_app.h"

namespace tamrix::platform::linux {

// The owner of the topmost window, in stacking order, that is normal,
// visible and not one of this program's.
std::optional<WindowApp> topmost_foreign_window(XDisplay& x);

// One entry per application (process and identity) with a window in the
// client list, in the list's order; panels and the desktop are left out.
std::vector<WindowApp> running_window_apps(XDisplay& x);

// The topmost normal window of the application reported as `bundle_id`.
std::optional<Window> topmost_window_of(XDisplay& x, std::string_view bundle_id);

// Sends the EWMH activation request for `window` (as a pager would); false
// when it could not be sent. Whether the window comes up is the window
// manager's decision.
bool request_activation(XDisplay& x, Window window);

}  // namespace tamrix::platform::linux

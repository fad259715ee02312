#pragma once
// The platform of the session the program starts in: the Wayland one where
// the compositor names its windows to other programs or reports them itself
// (KWin), else the X11 one (XWayland under other Wayland compositors).
#include <memory>

#include "platform/platform.h"

namespace tamrix::platform::wayland {

std::unique_ptr<Platform> make_session_platform();

}  // namespace tamrix::platform::wayland

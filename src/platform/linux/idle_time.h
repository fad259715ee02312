#pragma once
// How long the user has not touched keyboard or pointer, from the X
// server's screen-saver clock.
#include <cstdint>
#include <optional>

#include "platform/linux/x_display.h"

namespace tamrix::platform::linux {

// Milliseconds since the last input event; nothing when the server has no
// screen-saver extension or the connection is gone.
std::optional<int64_t> idle_milliseconds(XDisplay& x);

}  // namespace tamrix::platform::linux

#pragma once
// Whether the desktop lets the program read window titles, addresses and
// input counts. On X11 no grant exists: the answer is whether the platform
// layer is connected to the display.
#include "platform/platform.h"

namespace tamrix::platform {

// `prompt` asks the desktop to offer the grant where it has such a dialog.
// A null platform (none running) answers false.
bool check_accessibility(Platform* platform, bool prompt);

}  // namespace tamrix::platform

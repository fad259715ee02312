#pragma once
#include <vector>

namespace tamrix::app_setup {

// The tray image, compiled in: a monochrome template the desktop may recolour.
const std::vector<unsigned char>& tray_icon_png();

}  // namespace tamrix::app_setup

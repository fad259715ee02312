#pragma once
// The program's icon, compiled in from resources/icons (generated at build
// time): one drawing as PNG images of 32, 128 and 256 pixels square.
#include <string_view>

namespace tamrix::lib {

std::string_view icon_32_png();
std::string_view icon_128_png();
std::string_view icon_256_png();
// The tray's drawing in one colour, as an SVG symbolic icon.
std::string_view tray_icon_svg();
// The same drawn at 64 pixels as GTK's pre-drawn symbolic PNG (generated at build time).
std::string_view tray_icon_png();

}  // namespace tamrix::lib

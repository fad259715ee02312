#pragma once
// An application's icon as PNG bytes: the icon its desktop entry names,
// through the icon theme, else the one its window carries (_NET_WM_ICON).
#include <optional>
#include <string_view>
#include <vector>

#include "platform/linux/x_display.h"

namespace tamrix::platform::linux {

// The icon of the desktop entry of the application reported as
// `bundle_id`, at 128 pixels; nothing without an entry or a usable icon.
std::optional<std::vector<unsigned char>> desktop_icon_png(std::string_view bundle_id);

// The _NET_WM_ICON of a window of that application in the client list.
std::optional<std::vector<unsigned char>> window_icon_png_of(XDisplay& x, std::string_view bundle_id);

// A _NET_WM_ICON value (width, height, then width*height ARGB pixels, one
// per item, repeated per size) as PNG: the largest image that fits the
// items. Nothing when no image is well-formed.
std::optional<std::vector<unsigned char>> window_icon_png(const std::vector<unsigned long>& items);

}  // namespace tamrix::platform::linux

#pragma once
// Reading window properties. Every reader answers nothing for a window
// that has gone (the server's BadWindow) or a property that is missing or
// malformed, and never throws. Texts come back as valid UTF-8.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/x_display.h"

namespace tamrix::platform::linux {

struct RawProperty {
  Atom type = None;
  int format = 0;  // 8, 16 or 32
  unsigned long items = 0;
  // Format 32 items arrive from Xlib as longs, one per item; kept as such.
  std::vector<unsigned char> bytes;
};

// As much as the protocol carries: a property read whole.
inline constexpr long kWholeProperty = 0x7ffffffcL;

// The property (up to `max_bytes`), of any type unless `type` is given.
std::optional<RawProperty> read_property(XDisplay& x, Window window, Atom property, Atom type = AnyPropertyType,
                                         long max_bytes = 1 << 16);

// A text property, read whole, decoded by its type: UTF8_STRING as UTF-8,
// STRING as Latin-1 (unless it already is valid UTF-8, as some tools write
// it), COMPOUND_TEXT through Xlib. Cut at the first NUL.
std::optional<std::string> read_text(XDisplay& x, Window window, Atom property);

// _NET_WM_NAME of any type, else WM_NAME.
std::optional<std::string> window_title(XDisplay& x, Window window);

// The 32-bit items of a property of `type` (CARDINAL, WINDOW, ATOM).
std::optional<std::vector<unsigned long>> read_cardinals(XDisplay& x, Window window, Atom property, Atom type,
                                                         long max_bytes = 1 << 20);

std::optional<uint32_t> window_pid(XDisplay& x, Window window);

struct WindowClass {
  std::string instance;  // res_name
  std::string klass;     // res_class
};
std::optional<WindowClass> window_class(XDisplay& x, Window window);

// _NET_ACTIVE_WINDOW of the root; nothing for None.
std::optional<Window> active_window(XDisplay& x);

// A root list of windows (_NET_CLIENT_LIST, _NET_CLIENT_LIST_STACKING).
std::vector<Window> root_window_list(XDisplay& x, const char* property);

struct WindowFrame {
  int x = 0, y = 0;  // on the root window
  int width = 0, height = 0;
};
// Nothing when the window has gone.
std::optional<WindowFrame> window_frame(XDisplay& x, Window window);

// A panel or desktop background: part of the desktop itself, not an
// application the user switches to.
bool is_desktop_part(XDisplay& x, Window window);

// Whether the window is one a user works in: viewable, not hidden, and of
// the normal type (or of no declared type and not transient for another).
bool is_normal_visible_window(XDisplay& x, Window window);

}  // namespace tamrix::platform::linux

#include "platform/linux/window_properties.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>

#include "support/utf8.h"

namespace tamrix::platform::linux {
namespace {

std::string latin1_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::string_view up_to_nul(const std::vector<unsigned char>& bytes) {
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return text.substr(0, text.find('\0'));
}

std::optional<std::string> compound_text(XDisplay& x, const RawProperty& p) {
  XTextProperty text;
  text.value = const_cast<unsigned char*>(p.bytes.data());
  text.encoding = p.type;
  text.format = p.format;
  text.nitems = p.items;
  char** list = nullptr;
  int count = 0;
  if (Xutf8TextPropertyToTextList(x.get(), &text, &list, &count) < Success || !list) return std::nullopt;
  std::string out = count > 0 && list[0] ? list[0] : "";
  XFreeStringList(list);
  return support::sanitize_utf8(out);
}

}  // namespace

std::optional<RawProperty> read_property(XDisplay& x, Window window, Atom property, Atom type, long max_bytes) {
  if (x.lost() || window == None || property == None) return std::nullopt;
  Atom actual_type = None;
  int actual_format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(x.get(), window, property, 0, std::max(1L, max_bytes / 4), False, type,
                                        &actual_type, &actual_format, &items, &after, &data);
  if (status != Success || actual_type == None || (type != AnyPropertyType && actual_type != type)) {
    if (data) XFree(data);
    return std::nullopt;
  }
  RawProperty out;
  out.type = actual_type;
  out.format = actual_format;
  out.items = items;
  const size_t unit = actual_format == 32 ? sizeof(long) : actual_format == 16 ? sizeof(short) : 1;
  if (data) {
    out.bytes.assign(data, data + items * unit);
    XFree(data);
  }
  return out;
}

std::optional<std::string> read_text(XDisplay& x, Window window, Atom property) {
  // A cut title parses differently (its project name, its browser suffix).
  auto p = read_property(x, window, property, AnyPropertyType, kWholeProperty);
  if (!p) return std::nullopt;
  if (p->format != 8) return std::nullopt;
  if (p->type == x.atom("COMPOUND_TEXT")) {
    if (auto text = compound_text(x, *p)) return text->substr(0, text->find('\0'));
  }
  const std::string_view text = up_to_nul(p->bytes);
  if (p->type == XA_STRING && !support::is_valid_utf8(text)) return latin1_to_utf8(text);
  return support::sanitize_utf8(text);
}

std::optional<std::string> window_title(XDisplay& x, Window window) {
  if (auto title = read_text(x, window, x.atom("_NET_WM_NAME"))) return title;
  return read_text(x, window, XA_WM_NAME);
}

std::optional<std::vector<unsigned long>> read_cardinals(XDisplay& x, Window window, Atom property, Atom type,
                                                         long max_bytes) {
  auto p = read_property(x, window, property, type, max_bytes);
  if (!p || p->format != 32) return std::nullopt;
  std::vector<unsigned long> out(p->items);
  std::memcpy(out.data(), p->bytes.data(), p->items * sizeof(long));
  return out;
}

std::optional<uint32_t> window_pid(XDisplay& x, Window window) {
  auto values = read_cardinals(x, window, x.atom("_NET_WM_PID"), XA_CARDINAL, 4);
  if (!values || values->empty() || (*values)[0] == 0) return std::nullopt;
  return static_cast<uint32_t>((*values)[0]);
}

std::optional<WindowClass> window_class(XDisplay& x, Window window) {
  auto p = read_property(x, window, XA_WM_CLASS, XA_STRING, 4096);
  if (!p || p->format != 8) return std::nullopt;
  // Two NUL-terminated strings: instance, then class.
  std::string_view all(reinterpret_cast<const char*>(p->bytes.data()), p->bytes.size());
  WindowClass out;
  const auto split = all.find('\0');
  out.instance = support::sanitize_utf8(all.substr(0, split));
  if (split != std::string_view::npos) {
    auto rest = all.substr(split + 1);
    out.klass = support::sanitize_utf8(rest.substr(0, rest.find('\0')));
  }
  return out;
}

std::optional<Window> active_window(XDisplay& x) {
  auto values = read_cardinals(x, x.root(), x.atom("_NET_ACTIVE_WINDOW"), XA_WINDOW, 4);
  if (!values || values->empty() || (*values)[0] == None) return std::nullopt;
  return static_cast<Window>((*values)[0]);
}

std::vector<Window> root_window_list(XDisplay& x, const char* property) {
  auto values = read_cardinals(x, x.root(), x.atom(property), XA_WINDOW);
  if (!values) return {};
  return {values->begin(), values->end()};
}

std::optional<WindowFrame> window_frame(XDisplay& x, Window window) {
  if (x.lost() || window == None) return std::nullopt;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x.get(), window, &attributes)) return std::nullopt;
  WindowFrame frame{0, 0, attributes.width, attributes.height};
  Window child = None;
  if (!XTranslateCoordinates(x.get(), window, x.root(), 0, 0, &frame.x, &frame.y, &child)) return std::nullopt;
  return frame;
}

bool is_desktop_part(XDisplay& x, Window window) {
  auto types = read_cardinals(x, window, x.atom("_NET_WM_WINDOW_TYPE"), XA_ATOM);
  if (!types || types->empty()) return false;
  const Atom type = (*types)[0];
  return type == x.atom("_NET_WM_WINDOW_TYPE_DOCK") || type == x.atom("_NET_WM_WINDOW_TYPE_DESKTOP");
}

bool is_normal_visible_window(XDisplay& x, Window window) {
  if (x.lost()) return false;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(x.get(), window, &attributes) || attributes.map_state != IsViewable) return false;
  if (auto states = read_cardinals(x, window, x.atom("_NET_WM_STATE"), XA_ATOM)) {
    const Atom hidden = x.atom("_NET_WM_STATE_HIDDEN");
    if (std::find(states->begin(), states->end(), hidden) != states->end()) return false;
  }
  if (auto types = read_cardinals(x, window, x.atom("_NET_WM_WINDOW_TYPE"), XA_ATOM); types && !types->empty())
    return (*types)[0] == x.atom("_NET_WM_WINDOW_TYPE_NORMAL");
  Window owner = None;
  return !XGetTransientForHint(x.get(), window, &owner) || owner == None;
}

}  // namespace tamrix::platform::linux

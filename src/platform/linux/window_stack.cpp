#include "platform/linux/window_stack.h"

#include <algorithm>

#include "platform/linux/window_properties.h"

namespace tamrix::platform::linux {
namespace {

// Top first; the window manager writes the list bottom to top.
std::vector<Window> top_down(XDisplay& x) {
  auto stack = root_window_list(x, "_NET_CLIENT_LIST_STACKING");
  std::reverse(stack.begin(), stack.end());
  return stack;
}

}  // namespace

std::optional<WindowApp> topmost_foreign_window(XDisplay& x) {
  for (Window w : top_down(x)) {
    if (!is_normal_visible_window(x, w)) continue;
    auto app = describe_window(x, w);
    if (app && !app->own) return app;
  }
  return std::nullopt;
}

std::vector<WindowApp> running_window_apps(XDisplay& x) {
  std::vector<WindowApp> out;
  for (Window w : root_window_list(x, "_NET_CLIENT_LIST")) {
    if (is_desktop_part(x, w)) continue;
    auto app = describe_window(x, w);
    if (!app) continue;
    const bool seen = std::any_of(out.begin(), out.end(), [&](const WindowApp& a) { return a.same_app(*app); });
    if (!seen) out.push_back(std::move(*app));
  }
  return out;
}

std::optional<Window> topmost_window_of(XDisplay& x, std::string_view bundle_id) {
  for (Window w : top_down(x)) {
    if (!is_normal_visible_window(x, w)) continue;
    if (auto app = describe_window(x, w); app && app->bundle_id == bundle_id) return w;
  }
  return std::nullopt;
}

bool request_activation(XDisplay& x, Window window) {
  if (x.lost() || window == None) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = x.atom("_NET_ACTIVE_WINDOW");
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2;  // source: a pager, so the request is not second-guessed as stealing focus
  event.xclient.data.l[1] = CurrentTime;
  event.xclient.data.l[2] = None;
  const Status sent =
      XSendEvent(x.get(), x.root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  return sent != 0 && x.sync();
}

}  // namespace tamrix::platform::linux

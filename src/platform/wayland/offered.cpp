#include "platform/wayland/offered.h"

#include <wayland-client.h>

#include <cstdlib>
#include <cstring>

namespace tamrix::platform::wayland {
namespace {

void on_global(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  auto* offer = static_cast<Offer*>(data);
  if (std::strcmp(interface, "zwlr_foreign_toplevel_manager_v1") == 0) offer->front_windows = true;
  else if (std::strcmp(interface, "zwlr_layer_shell_v1") == 0) offer->layers = true;
  else if (std::strcmp(interface, "ext_idle_notifier_v1") == 0 || std::strcmp(interface, "org_kde_kwin_idle") == 0)
    offer->idle = true;
}

void on_global_remove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kListener{on_global, on_global_remove};

}  // namespace

Offer compositor_offer() {
  Offer offer;
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (!name || !*name) return offer;
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return offer;
  offer.connected = true;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kListener, &offer);
  wl_display_roundtrip(display);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return offer;
}

}  // namespace tamrix::platform::wayland

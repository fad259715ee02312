#include "platform/wayland/offered.h"

#include <gio/gio.h>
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

std::string reporting_compositor() {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return {};
  std::string found;
  GVariant* owned = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", "org.kde.KWin"),
                                                G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
  if (owned) {
    gboolean has = FALSE;
    g_variant_get(owned, "(b)", &has);
    if (has) found = "org.kde.KWin";
    g_variant_unref(owned);
  }
  g_object_unref(bus);
  return found;
}

}  // namespace tamrix::platform::wayland

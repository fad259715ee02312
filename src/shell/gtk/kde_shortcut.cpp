#include "shell/gtk/kde_shortcut.h"

#include <gio/gio.h>

#include <cctype>

#include "support/log.h"

namespace tamrix::shell::gtk {
namespace {

constexpr const char* kService = "org.kde.kglobalaccel";
constexpr const char* kComponent = "com.tamrix.app";
constexpr const char* kAction = "toggle-main-window";
// KGlobalAccel's flags for a shortcut set.
constexpr guint32 kIsDefault = 1, kSetPresent = 2;

// Qt's key code of the combination; 0 when the key has none here.
gint32 qt_key(const Shortcut& s) {
  gint32 key = 0;
  const std::string& k = s.key;
  if (k.size() == 1 && ((k[0] >= 'A' && k[0] <= 'Z') || (k[0] >= '0' && k[0] <= '9'))) key = k[0];
  else if (k.size() >= 2 && k.size() <= 3 && k[0] == 'F' && std::isdigit(static_cast<unsigned char>(k[1]))) {
    const int n = std::stoi(k.substr(1));
    if (n >= 1 && n <= 12) key = 0x01000030 + n - 1;
  } else if (k == "Space") key = 0x20;
  if (key == 0) return 0;
  if (s.primary) key |= 0x04000000;
  if (s.shift) key |= 0x02000000;
  if (s.alt) key |= 0x08000000;
  return key;
}

GVariant* action_id() {
  const gchar* names[] = {kComponent, kAction, "Tamrix", "Show or hide Tamrix"};
  return g_variant_new_strv(names, 4);
}

GVariant* call(GDBusConnection* bus, const char* path, const char* method, GVariant* args, const char* reply,
               std::string& failed) {
  GError* error = nullptr;
  GVariant* answer = g_dbus_connection_call_sync(bus, kService, path, "org.kde.KGlobalAccel", method, args,
                                                 reply ? G_VARIANT_TYPE(reply) : nullptr, G_DBUS_CALL_FLAGS_NONE, 5000,
                                                 nullptr, &error);
  if (!answer) {
    failed = error->message;
    g_error_free(error);
  }
  return answer;
}

GVariant* keys(gint32 key) {
  GVariantBuilder sequences;
  g_variant_builder_init(&sequences, G_VARIANT_TYPE("a(ai)"));
  // A sequence is always four keys, unused ones 0: the service reads four.
  GVariant* codes[] = {g_variant_new_int32(key), g_variant_new_int32(0), g_variant_new_int32(0), g_variant_new_int32(0)};
  GVariant* sequence = g_variant_new_array(G_VARIANT_TYPE_INT32, codes, 4);
  g_variant_builder_add_value(&sequences, g_variant_new_tuple(&sequence, 1));
  return g_variant_builder_end(&sequences);
}

void on_pressed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                gpointer data) {
  const gchar* component = nullptr;
  const gchar* action = nullptr;
  gint64 at = 0;
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssx)"))) return;
  g_variant_get(parameters, "(&s&sx)", &component, &action, &at);
  if (std::string_view(action) == kAction) (*static_cast<std::function<void()>*>(data))();
}

}  // namespace

bool kde_shortcuts_offered() {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return false;
  GVariant* owned = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", kService),
                                                G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
  gboolean has = FALSE;
  if (owned) {
    g_variant_get(owned, "(b)", &has);
    g_variant_unref(owned);
  }
  g_object_unref(bus);
  return has;
}

std::optional<std::string> bind_kde_shortcut(const Shortcut& shortcut, std::function<void()> pressed) {
  const gint32 key = qt_key(shortcut);
  if (key == 0) return "the desktop's shortcut service takes no key " + shortcut.key;
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    std::string text = error->message;
    g_error_free(error);
    return text;
  }
  std::string failed;
  std::optional<std::string> outcome;
  GVariant* component = nullptr;
  if (GVariant* done = call(bus, "/kglobalaccel", "doRegister", g_variant_new("(@as)", action_id()), nullptr, failed))
    g_variant_unref(done);
  // The one in force (the user's choice, where the desktop's settings saved
  // one), then the default; in the other order the service keeps none.
  GVariant* given = nullptr;
  if (failed.empty())
    given = call(bus, "/kglobalaccel", "setShortcutKeys", g_variant_new("(@as@a(ai)u)", action_id(), keys(key), kSetPresent),
                 "(a(ai))", failed);
  if (failed.empty())
    if (GVariant* done = call(bus, "/kglobalaccel", "setShortcutKeys",
                              g_variant_new("(@as@a(ai)u)", action_id(), keys(key), kIsDefault), nullptr, failed))
      g_variant_unref(done);
  if (given) {
    // No key, or only 0s: another action holds it, or the user took it away.
    gint32 first = 0;
    GVariant* sequences = g_variant_get_child_value(given, 0);
    if (g_variant_n_children(sequences) > 0) {
      GVariant* codes = nullptr;
      g_variant_get_child(sequences, 0, "(@ai)", &codes);
      if (g_variant_n_children(codes) > 0) g_variant_get_child(codes, 0, "i", &first);
      g_variant_unref(codes);
    }
    g_variant_unref(sequences);
    if (first == 0) failed = "the desktop's shortcut settings give it no key (another action may hold it)";
    g_variant_unref(given);
  }
  if (failed.empty())
    component = call(bus, "/kglobalaccel", "getComponent", g_variant_new("(s)", kComponent), "(o)", failed);
  if (component) {
    const gchar* path = nullptr;
    g_variant_get(component, "(&o)", &path);
    // Kept for the program's life, as the binding is.
    g_dbus_connection_signal_subscribe(bus, kService, "org.kde.kglobalaccel.Component", "globalShortcutPressed", path,
                                       nullptr, G_DBUS_SIGNAL_FLAGS_NONE, on_pressed,
                                       new std::function<void()>(std::move(pressed)), nullptr);
    log::info("tamrix_lib::shell", "The shortcut is bound by the desktop's shortcut service ({})", kService);
    g_variant_unref(component);
  } else {
    outcome = "the desktop's shortcut service refused it: " + failed;
  }
  g_object_unref(bus);
  return outcome;
}

}  // namespace tamrix::shell::gtk

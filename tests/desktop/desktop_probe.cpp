// Test double and probe for the desktop tests, on the test session bus and
// the test X display:
//
//   desktop_probe serve <log>        a fake tray host (StatusNotifierWatcher)
//                                    and notification daemon; one JSON line
//                                    per registration or notification
//   desktop_probe menu-labels        the tray menu's item labels, one a line
//   desktop_probe menu-shortcuts     "<label>\t<shortcut>" for each item with a
//                                    shortcut property ("Control+Shift+o")
//   desktop_probe menu-click <label> clicks the tray menu item with that label
//   desktop_probe tray-property <key>  a text property of the tray item
//                                    (Title, IconName, IconThemePath)
//   desktop_probe keyboard-grabbed   "grabbed" while another client holds the
//                                    keyboard, else "free"
//   desktop_probe close <xid>        asks the window to close, as a title bar's
//                                    close button does (WM_DELETE_WINDOW)
//   desktop_probe icon-sizes <xid>   the sizes in the window's _NET_WM_ICON,
//                                    as the taskbar reads them ("32x32 …")
//   desktop_probe screenshot <png> [xid [x y]...]  the screen (or one window)
//                                        as PNG; prints "colours N" (N capped
//                                        at 64), then "pixel x y r g b" for
//                                        each point (window coordinates)
//   desktop_probe clipboard          the text on the clipboard
//   desktop_probe apps               plays other programs and the window
//                                    manager, one command a line on stdin:
//                                      window <instance> <class> <pid> <title>
//                                        maps a window posing as that
//                                        program's; answers its id
//                                      activate <xid>   makes it the active window
//                                    the windows go when stdin closes
//   desktop_probe address-window <text>  an accessible window ("Address
//                                    Window") whose entry, posing as a
//                                    browser's address field, holds <text>;
//                                    prints "ready", then each line on stdin
//                                    replaces the text and is answered "ok";
//                                    ends when stdin closes
//   desktop_probe remote-keys        keys typed through mutter's remote desktop
//                                    (GNOME Shell), one a line on stdin:
//                                    "<keysym> <1|0>" presses or releases it;
//                                    prints "ready", then "ok" for each
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtk/gtk.h>
#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kWatcherXml = R"(<node>
 <interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
  <signal name="StatusNotifierHostRegistered"/>
 </interface>
</node>)";

constexpr const char* kNotificationsXml = R"(<node>
 <interface name="org.freedesktop.Notifications">
  <method name="Notify">
   <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
   <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
   <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
  </method>
  <method name="CloseNotification"><arg type="u" direction="in"/></method>
  <method name="GetCapabilities"><arg type="as" direction="out"/></method>
  <method name="GetServerInformation">
   <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
  </method>
  <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
 </interface>
</node>)";

struct Served {
  FILE* log = nullptr;
  std::vector<std::string> items;
  guint32 next_notification = 1;
};

std::string json_string(const char* s) {
  std::string out = "\"";
  for (const char* p = s; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\\') out += '\\', out += static_cast<char>(c);
    else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else out += static_cast<char>(c);
  }
  return out + "\"";
}

void log_line(Served& s, const std::string& line) {
  std::fprintf(s.log, "%s\n", line.c_str());
  std::fflush(s.log);
}

void watcher_call(GDBusConnection* bus, const char* sender, const char*, const char*, const char* method,
                  GVariant* params, GDBusMethodInvocation* invocation, gpointer data) {
  auto& s = *static_cast<Served*>(data);
  if (std::strcmp(method, "RegisterStatusNotifierItem") == 0) {
    const char* arg = nullptr;
    g_variant_get(params, "(&s)", &arg);
    const std::string item = arg[0] == '/' ? std::string(sender) + arg : std::string(arg) + "/StatusNotifierItem";
    s.items.push_back(item);
    log_line(s, "{\"type\":\"tray-registered\",\"item\":" + json_string(item.c_str()) + "}");
    g_dbus_connection_emit_signal(bus, nullptr, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                                  "StatusNotifierItemRegistered", g_variant_new("(s)", item.c_str()), nullptr);
  }
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* watcher_property(GDBusConnection*, const char*, const char*, const char*, const char* name, GError**,
                           gpointer data) {
  auto& s = *static_cast<Served*>(data);
  if (std::strcmp(name, "RegisteredStatusNotifierItems") == 0) {
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("as"));
    for (const auto& item : s.items) g_variant_builder_add(&b, "s", item.c_str());
    return g_variant_builder_end(&b);
  }
  if (std::strcmp(name, "IsStatusNotifierHostRegistered") == 0) return g_variant_new_boolean(TRUE);
  return g_variant_new_int32(0);
}

void notifications_call(GDBusConnection*, const char*, const char*, const char*, const char* method,
                        GVariant* params, GDBusMethodInvocation* invocation, gpointer data) {
  auto& s = *static_cast<Served*>(data);
  if (std::strcmp(method, "Notify") == 0) {
    const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
    guint32 replaces = 0;
    g_variant_get_child(params, 0, "&s", &app);
    g_variant_get_child(params, 1, "u", &replaces);
    g_variant_get_child(params, 2, "&s", &icon);
    g_variant_get_child(params, 3, "&s", &summary);
    g_variant_get_child(params, 4, "&s", &body);
    GVariant* hints = g_variant_get_child_value(params, 6);
    const char* sound = "";
    g_variant_lookup(hints, "sound-name", "&s", &sound);
    log_line(s, "{\"type\":\"notification\",\"app\":" + json_string(app) + ",\"summary\":" + json_string(summary) +
                    ",\"body\":" + json_string(body) + ",\"sound\":" + json_string(sound) +
                    ",\"icon\":" + json_string(icon) + "}");
    g_variant_unref(hints);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", s.next_notification++));
  } else if (std::strcmp(method, "GetCapabilities") == 0) {
    // As desktop notification servers answer: bodies are read as markup.
    const char* caps[] = {"body", "body-markup", nullptr};
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
  } else if (std::strcmp(method, "GetServerInformation") == 0) {
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "tamrix-test", "tamrix", "1", "1.2"));
  } else {
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }
}

int serve(const char* log_path) {
  Served s;
  s.log = std::fopen(log_path, "a");
  if (!s.log) return 1;
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    std::fprintf(stderr, "desktop_probe: no session bus: %s\n", error->message);
    return 1;
  }
  static const GDBusInterfaceVTable watcher_vtable{watcher_call, watcher_property, nullptr, {}};
  static const GDBusInterfaceVTable notify_vtable{notifications_call, nullptr, nullptr, {}};
  GDBusNodeInfo* watcher = g_dbus_node_info_new_for_xml(kWatcherXml, nullptr);
  GDBusNodeInfo* notifications = g_dbus_node_info_new_for_xml(kNotificationsXml, nullptr);
  g_dbus_connection_register_object(bus, "/StatusNotifierWatcher", watcher->interfaces[0], &watcher_vtable, &s,
                                    nullptr, nullptr);
  g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications", notifications->interfaces[0],
                                    &notify_vtable, &s, nullptr, nullptr);
  for (const char* name : {"org.kde.StatusNotifierWatcher", "org.freedesktop.Notifications"}) {
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "RequestName", g_variant_new("(su)", name, 4u),
                                                  G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    if (!reply) {
      std::fprintf(stderr, "desktop_probe: cannot own %s: %s\n", name, error->message);
      return 1;
    }
    g_variant_unref(reply);
  }
  log_line(s, "{\"type\":\"ready\"}");
  g_main_loop_run(g_main_loop_new(nullptr, FALSE));
  return 0;
}

// A text property of the tray item registered last (its Title, IconName, …);
// empty for a missing one.
bool tray_item(GDBusConnection* bus, std::string& name, std::string& path);
GVariant* item_property(GDBusConnection* bus, const std::string& name, const std::string& path, const char* key) {
  GVariant* got = g_dbus_connection_call_sync(bus, name.c_str(), path.c_str(), "org.freedesktop.DBus.Properties",
                                              "Get", g_variant_new("(ss)", "org.kde.StatusNotifierItem", key),
                                              G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  if (!got) return nullptr;
  GVariant* value = nullptr;
  g_variant_get(got, "(v)", &value);
  return value;
}

int tray_property(const char* key) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  std::string name, path;
  if (!bus || !tray_item(bus, name, path)) {
    std::fprintf(stderr, "desktop_probe: no tray item is registered\n");
    return 1;
  }
  GVariant* value = item_property(bus, name, path, key);
  if (value && g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) std::printf("%s\n", g_variant_get_string(value, nullptr));
  return value ? 0 : 1;
}

// The tray item registered last: bus name and object path.
bool tray_item(GDBusConnection* bus, std::string& name, std::string& path) {
  GError* error = nullptr;
  GVariant* items = g_dbus_connection_call_sync(
      bus, "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", "org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
  if (!items) return false;
  GVariant* list = nullptr;
  g_variant_get(items, "(v)", &list);
  if (g_variant_n_children(list) == 0) return false;
  const char* item = nullptr;
  g_variant_get_child(list, g_variant_n_children(list) - 1, "&s", &item);
  const std::string full = item;
  const size_t slash = full.find('/');
  name = full.substr(0, slash);
  path = full.substr(slash);
  return true;
}

// The menu of the tray item registered last: bus name and object path.
bool tray_menu(GDBusConnection* bus, std::string& name, std::string& menu_path) {
  std::string path;
  if (!tray_item(bus, name, path)) return false;
  GVariant* value = item_property(bus, name, path, "Menu");
  if (!value) return false;
  menu_path = g_variant_get_string(value, nullptr);
  return true;
}

struct MenuItem {
  int id;
  std::string label;
  std::string shortcut;  // the combinations of the "shortcut" property, keys joined by "+", combinations by " "
};

std::string shortcut_text(GVariant* combinations) {
  std::string out;
  for (gsize i = 0; i < g_variant_n_children(combinations); ++i) {
    GVariant* keys = g_variant_get_child_value(combinations, i);
    if (!out.empty()) out += ' ';
    for (gsize k = 0; k < g_variant_n_children(keys); ++k) {
      const char* key = nullptr;
      g_variant_get_child(keys, k, "&s", &key);
      if (k > 0) out += '+';
      out += key;
    }
    g_variant_unref(keys);
  }
  return out;
}

std::vector<MenuItem> menu_items(GDBusConnection* bus, const std::string& name, const std::string& path) {
  std::vector<MenuItem> out;
  const char* props[] = {"label", "type", "shortcut", nullptr};
  GVariant* layout = g_dbus_connection_call_sync(bus, name.c_str(), path.c_str(), "com.canonical.dbusmenu",
                                                 "GetLayout", g_variant_new("(ii^as)", 0, -1, props), nullptr,
                                                 G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  if (!layout) return out;
  GVariant* root = g_variant_get_child_value(layout, 1);
  GVariant* children = g_variant_get_child_value(root, 2);
  for (gsize i = 0; i < g_variant_n_children(children); ++i) {
    GVariant* boxed = g_variant_get_child_value(children, i);
    GVariant* child = g_variant_get_variant(boxed);
    int id = 0;
    g_variant_get_child(child, 0, "i", &id);
    GVariant* properties = g_variant_get_child_value(child, 1);
    const char* label = nullptr;
    const char* type = nullptr;
    g_variant_lookup(properties, "type", "&s", &type);
    if (!g_variant_lookup(properties, "label", "&s", &label)) label = "";
    std::string shortcut;
    if (GVariant* combinations = g_variant_lookup_value(properties, "shortcut", G_VARIANT_TYPE("aas"))) {
      shortcut = shortcut_text(combinations);
      g_variant_unref(combinations);
    }
    out.push_back({id, type && std::strcmp(type, "separator") == 0 ? "---" : label, shortcut});
  }
  return out;
}

int menu(const char* wanted, bool shortcuts = false) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  std::string name, path;
  if (!bus || !tray_menu(bus, name, path)) {
    std::fprintf(stderr, "desktop_probe: no tray item is registered\n");
    return 1;
  }
  for (const auto& item : menu_items(bus, name, path)) {
    if (shortcuts) {
      if (!item.shortcut.empty()) std::printf("%s\t%s\n", item.label.c_str(), item.shortcut.c_str());
      continue;
    }
    if (!wanted) {
      std::printf("%s\n", item.label.c_str());
      continue;
    }
    if (item.label != wanted) continue;
    GError* error = nullptr;
    GVariant* done = g_dbus_connection_call_sync(
        bus, name.c_str(), path.c_str(), "com.canonical.dbusmenu", "Event",
        g_variant_new("(isvu)", item.id, "clicked", g_variant_new_int32(0), 0u), nullptr, G_DBUS_CALL_FLAGS_NONE,
        5000, nullptr, &error);
    if (!done) {
      std::fprintf(stderr, "desktop_probe: click failed: %s\n", error->message);
      return 1;
    }
    return 0;
  }
  if (wanted) {
    std::fprintf(stderr, "desktop_probe: no menu item labelled %s\n", wanted);
    return 1;
  }
  return 0;
}

int close_window(const char* xid) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  const Window window = std::strtoul(xid, nullptr, 0);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
  XCloseDisplay(display);
  return 0;
}

// Whether another client holds the keyboard: a grab of our own is refused then.
int keyboard_grabbed() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  const int got = XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (got == GrabSuccess) XUngrabKeyboard(display, CurrentTime);
  std::printf("%s\n", got == AlreadyGrabbed ? "grabbed" : "free");
  XCloseDisplay(display);
  return 0;
}

int icon_sizes(const char* xid) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int got = XGetWindowProperty(display, std::strtoul(xid, nullptr, 0), XInternAtom(display, "_NET_WM_ICON", False),
                                     0, 1L << 24, False, XA_CARDINAL, &type, &format, &count, &after, &data);
  // Width, height, then width * height pixels, for each image in turn.
  std::string sizes;
  if (got == Success && data && format == 32) {
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i + 1 < count;) {
      const unsigned long w = values[i], h = values[i + 1];
      sizes += (sizes.empty() ? "" : " ") + std::to_string(w) + "x" + std::to_string(h);
      i += 2 + w * h;
    }
  }
  if (data) XFree(data);
  XCloseDisplay(display);
  std::printf("%s\n", sizes.c_str());
  return 0;
}

// Read from the root window: a GL-drawn web view keeps nothing in its own
// window's pixels, so one window is the root's pixels under its frame.
int contrast(GdkPixbuf* image);

int screenshot(const char* file, const char* xid, const std::vector<std::pair<int, int>>& points) {
  gdk_init(nullptr, nullptr);
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return 1;
  GdkWindow* root = gdk_get_default_root_window();
  gint x = 0, y = 0, width = gdk_window_get_width(root), height = gdk_window_get_height(root);
  if (xid) {
    GdkWindow* window = gdk_x11_window_foreign_new_for_display(display, std::strtoul(xid, nullptr, 0));
    if (!window) return 1;
    gdk_window_get_origin(window, &x, &y);
    width = gdk_window_get_width(window);
    height = gdk_window_get_height(window);
  }
  GdkPixbuf* image = gdk_pixbuf_get_from_window(root, x, y, width, height);
  if (!image) return 1;
  // A window whose web view has not painted yet is one flat colour; the count
  // lets a test tell that apart from a rendered page.
  const int channels = gdk_pixbuf_get_n_channels(image), stride = gdk_pixbuf_get_rowstride(image);
  const guchar* pixels = gdk_pixbuf_read_pixels(image);
  std::vector<uint32_t> seen;
  for (int row = 0; row < gdk_pixbuf_get_height(image) && seen.size() < 64; ++row) {
    for (int col = 0; col < gdk_pixbuf_get_width(image) && seen.size() < 64; ++col) {
      const guchar* p = pixels + row * stride + col * channels;
      const uint32_t rgb = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
      if (std::find(seen.begin(), seen.end(), rgb) == seen.end()) seen.push_back(rgb);
    }
  }
  std::printf("colours %zu\n", seen.size());
  std::printf("contrast %d\n", contrast(image));
  for (const auto& [px, py] : points) {
    if (px < 0 || py < 0 || px >= gdk_pixbuf_get_width(image) || py >= gdk_pixbuf_get_height(image)) continue;
    const guchar* p = pixels + py * stride + px * channels;
    std::printf("pixel %d %d %d %d %d\n", px, py, p[0], p[1], p[2]);
  }
  const bool saved = gdk_pixbuf_save(image, file, "png", nullptr, nullptr);
  g_object_unref(image);
  return saved ? 0 : 1;
}

// How many pixels stand out from the image's commonest colour (a panel's
// background) by more than a third of the brightness scale: what of a drawing
// on it a user can see.
int contrast(GdkPixbuf* image) {
  const int channels = gdk_pixbuf_get_n_channels(image), stride = gdk_pixbuf_get_rowstride(image);
  const guchar* pixels = gdk_pixbuf_read_pixels(image);
  const int width = gdk_pixbuf_get_width(image), height = gdk_pixbuf_get_height(image);
  auto brightness = [&](int col, int row) {
    const guchar* p = pixels + row * stride + col * channels;
    return (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
  };
  std::vector<int> counts(256, 0);
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) ++counts[brightness(col, row)];
  const int background = static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
  int standing_out = 0;
  for (int level = 0; level < 256; ++level)
    if (std::abs(level - background) > 85) standing_out += counts[level];
  return standing_out;
}

int clipboard() {
  if (!gtk_init_check(nullptr, nullptr)) return 1;
  gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  if (!text) return 1;
  std::fputs(text, stdout);
  g_free(text);
  return 0;
}

void set_windows(Display* d, Window w, const char* property, const std::vector<Window>& windows) {
  std::vector<unsigned long> values(windows.begin(), windows.end());
  XChangeProperty(d, w, XInternAtom(d, property, False), XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
}

// The window manager's part as a scripted test desktop plays it: the client
// lists name every window made here, the active window is what a test says.
int apps() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  const Window root = DefaultRootWindow(d);
  std::vector<Window> made;
  for (std::string line; std::getline(std::cin, line);) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "window") {
      std::string instance, klass, title;
      unsigned long pid = 0;
      words >> instance >> klass >> pid;
      std::getline(words >> std::ws, title);
      const Window w = XCreateSimpleWindow(d, root, 40, 40, 800, 600, 0, 0, 0x404040);
      XClassHint hint{instance.data(), klass.data()};
      XSetClassHint(d, w, &hint);
      XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&pid), 1);
      XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8,
                      PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                      static_cast<int>(title.size()));
      XMapWindow(d, w);
      made.push_back(w);
      for (const char* list : {"_NET_CLIENT_LIST", "_NET_CLIENT_LIST_STACKING"}) set_windows(d, root, list, made);
      XSync(d, False);
      std::printf("0x%lx\n", w);
    } else if (command == "activate") {
      std::string xid;
      words >> xid;
      const Window w = std::strtoul(xid.c_str(), nullptr, 0);
      // In front of the others, as a window manager raises what it activates.
      made.erase(std::remove(made.begin(), made.end(), w), made.end());
      made.push_back(w);
      set_windows(d, root, "_NET_CLIENT_LIST_STACKING", made);
      set_windows(d, root, "_NET_ACTIVE_WINDOW", {w});
      if (w) XRaiseWindow(d, w);
      XSync(d, False);
      std::printf("ok\n");
    } else {
      std::printf("unknown command\n");
    }
    std::fflush(stdout);
  }
  for (Window w : made) XDestroyWindow(d, w);
  XCloseDisplay(d);
  return 0;
}

gboolean on_address_line(GIOChannel* channel, GIOCondition, gpointer entry) {
  gchar* line = nullptr;
  const GIOStatus status = g_io_channel_read_line(channel, &line, nullptr, nullptr, nullptr);
  if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR) {
    g_free(line);
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }
  if (!line) return G_SOURCE_CONTINUE;
  g_strchomp(line);
  gtk_entry_set_text(GTK_ENTRY(entry), line);
  g_free(line);
  std::printf("ok\n");
  std::fflush(stdout);
  return G_SOURCE_CONTINUE;
}

int address_window(const char* text) {
  // The desktop tests keep GTK off the accessibility bus; this window is there to be on it.
  g_unsetenv("NO_AT_BRIDGE");
  gtk_init(nullptr, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Address Window");
  GtkWidget* entry = gtk_entry_new();
  gtk_entry_set_text(GTK_ENTRY(entry), text);
  // GTK calls its entries text; a browser's address field is an entry.
  atk_object_set_role(gtk_widget_get_accessible(entry), ATK_ROLE_ENTRY);
  gtk_container_add(GTK_CONTAINER(window), entry);
  gtk_widget_show_all(window);
  GIOChannel* input = g_io_channel_unix_new(STDIN_FILENO);
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_address_line, entry);
  std::printf("ready\n");
  std::fflush(stdout);
  gtk_main();
  g_io_channel_unref(input);
  return 0;
}

// The session lives as long as this connection: the probe stays until
// stdin closes.
int remote_keys() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  const auto ask = [&](const char* path, const char* interface, const char* method, GVariant* args,
                       const char* type) -> GVariant* {
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.gnome.Mutter.RemoteDesktop", path, interface, method, args,
                                                  type ? G_VARIANT_TYPE(type) : nullptr, G_DBUS_CALL_FLAGS_NONE, 5000,
                                                  nullptr, &error);
    if (!reply) {
      std::fprintf(stderr, "remote-keys: %s: %s\n", method, error ? error->message : "no answer");
      std::exit(1);
    }
    return reply;
  };
  if (!bus) return 1;
  GVariant* made = ask("/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop", "CreateSession", nullptr,
                       "(o)");
  const gchar* path = nullptr;
  g_variant_get(made, "(&o)", &path);
  const std::string session = path;
  g_variant_unref(ask(session.c_str(), "org.gnome.Mutter.RemoteDesktop.Session", "Start", nullptr, nullptr));
  std::printf("ready\n");
  std::fflush(stdout);
  for (std::string line; std::getline(std::cin, line);) {
    int keysym = 0;
    int pressed = 0;
    if (std::sscanf(line.c_str(), "%i %d", &keysym, &pressed) != 2) continue;
    g_variant_unref(ask(session.c_str(), "org.gnome.Mutter.RemoteDesktop.Session", "NotifyKeyboardKeysym",
                        g_variant_new("(ub)", static_cast<guint32>(keysym), pressed != 0), nullptr));
    std::printf("ok\n");
    std::fflush(stdout);
  }
  g_variant_unref(made);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "serve" && argc == 3) return serve(argv[2]);
  if (command == "menu-labels" && argc == 2) return menu(nullptr);
  if (command == "menu-shortcuts" && argc == 2) return menu(nullptr, true);
  if (command == "menu-click" && argc == 3) return menu(argv[2]);
  if (command == "close" && argc == 3) return close_window(argv[2]);
  if (command == "tray-property" && argc == 3) return tray_property(argv[2]);
  if (command == "keyboard-grabbed" && argc == 2) return keyboard_grabbed();
  if (command == "icon-sizes" && argc == 3) return icon_sizes(argv[2]);
  if (command == "screenshot" && (argc == 3 || (argc >= 4 && argc % 2 == 0))) {
    std::vector<std::pair<int, int>> points;
    for (int i = 4; i + 1 < argc; i += 2) points.emplace_back(std::atoi(argv[i]), std::atoi(argv[i + 1]));
    return screenshot(argv[2], argc >= 4 ? argv[3] : nullptr, points);
  }
  if (command == "clipboard" && argc == 2) return clipboard();
  if (command == "apps" && argc == 2) return apps();
  if (command == "address-window" && argc == 3) return address_window(argv[2]);
  if (command == "remote-keys" && argc == 2) return remote_keys();
  std::fprintf(stderr,
               "usage: desktop_probe serve <log> | menu-labels | menu-shortcuts | menu-click <label> | close <xid> | icon-sizes <xid> | "
               "screenshot <png> [xid [x y]...] | clipboard | apps | address-window <text> | remote-keys\n");
  return 2;
}

// Windows: each a GtkWindow filled by one web view of the embedded page.
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gtk-layer-shell/gtk-layer-shell.h>

#include <algorithm>
#include <utility>
#include <optional>

#include "shell/gtk/impl.h"
#include "shell/gtk/web_tuning.h"
#include "support/log.h"

namespace tamrix::shell::gtk {

bool is_overlay(const View& view) { return view.label.find("overlay") != std::string::npos; }

namespace {

// Whether the program keeps the window that is asked to close (the main
// window goes to the tray instead).
bool keeps_window(View& view) {
  auto* impl = static_cast<GtkShell::Impl*>(g_object_get_data(G_OBJECT(view.window), "tamrix-shell"));
  return impl->window_event &&
         impl->window_event(impl->self, view.label, WindowEvent{WindowEvent::Kind::CloseRequested});
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  return keeps_window(*static_cast<View*>(data)) ? TRUE : FALSE;
}

// window.close() in the page asks what the title bar's close button asks; a
// window without plug-in grants (update-window) closes itself this way.
void on_page_close(WebKitWebView*, gpointer data) {
  auto* view = static_cast<View*>(data);
  if (!keeps_window(*view)) gtk_widget_destroy(GTK_WIDGET(view->window));
}

void on_active(GObject* window, GParamSpec*, gpointer data) {
  auto* view = static_cast<View*>(data);
  if (!gtk_window_is_active(GTK_WINDOW(window))) return;
  auto* impl = static_cast<GtkShell::Impl*>(g_object_get_data(window, "tamrix-shell"));
  if (impl->window_event) impl->window_event(impl->self, view->label, WindowEvent{WindowEvent::Kind::FocusGained});
}

void tell_shown(GtkWidget* window, View& view, bool shown) {
  auto* impl = static_cast<GtkShell::Impl*>(g_object_get_data(G_OBJECT(window), "tamrix-shell"));
  if (impl->window_event)
    impl->window_event(impl->self, view.label, WindowEvent{shown ? WindowEvent::Kind::Shown : WindowEvent::Kind::Hidden});
}
void on_mapped(GtkWidget* window, gpointer data) { tell_shown(window, *static_cast<View*>(data), true); }
void on_unmapped(GtkWidget* window, gpointer data) { tell_shown(window, *static_cast<View*>(data), false); }
// GTK keeps a minimised window mapped, yet nobody sees it.
gboolean on_window_state(GtkWidget* window, GdkEventWindowState* event, gpointer data) {
  if ((event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) && gtk_widget_get_mapped(window))
    tell_shown(window, *static_cast<View*>(data), !(event->new_window_state & GDK_WINDOW_STATE_ICONIFIED));
  return FALSE;
}

void on_destroy(GtkWidget* window, gpointer data) {
  auto* view = static_cast<View*>(data);
  auto* impl = static_cast<GtkShell::Impl*>(g_object_get_data(G_OBJECT(window), "tamrix-shell"));
  impl->destroy_view(view);
}

gboolean on_press(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto* view = static_cast<View*>(data);
  view->press_button = event->button;
  view->press_x = static_cast<gint>(event->x_root);
  view->press_y = static_cast<gint>(event->y_root);
  view->press_time = event->time;
  return FALSE;
}

// A blocking overlay takes every key while it is on screen, the window
// manager's own (close, switch, minimise) included: otherwise a key typed
// while it is up reaches the program it covers. Keys for the program's
// other windows still reach them.
gboolean hold_keyboard(gpointer data) {
  auto* view = static_cast<View*>(data);
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(view->window));
  if (!window || !gtk_widget_get_mapped(GTK_WIDGET(view->window))) {
    view->keyboard_retry = 0;
    return G_SOURCE_REMOVE;
  }
  // The tray's menu of this program (a tray without the item protocol) has
  // the keyboard: taking it would close the menu.
  auto* impl = static_cast<GtkShell::Impl*>(g_object_get_data(G_OBJECT(view->window), "tamrix-shell"));
  if (impl->menu && gtk_widget_get_mapped(impl->menu)) return G_SOURCE_CONTINUE;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
  if (seat && gdk_seat_grab(seat, window, GDK_SEAT_CAPABILITY_KEYBOARD, TRUE, nullptr, nullptr, nullptr, nullptr) ==
                  GDK_GRAB_SUCCESS) {
    view->keyboard_retry = 0;
    view->holding = true;
    return G_SOURCE_REMOVE;
  }
  // Another client holds the keyboard for a moment (a window manager's
  // switcher, a menu): try again until it lets go.
  return G_SOURCE_CONTINUE;
}

// In an overlay a key pressed with a modifier is the window manager's
// (Alt+Tab, Super, Alt+F4) or the blocked program's (Ctrl+Tab): handed to
// the page as itself it would move focus onto a button and press it. It
// goes nowhere. Shift alone walks the page backwards.
gboolean swallow_modified_key(GtkWidget*, GdkEventKey* event, gpointer) {
  constexpr guint kModifiers = GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_MOD3_MASK | GDK_MOD4_MASK | GDK_MOD5_MASK |
                               GDK_SUPER_MASK | GDK_HYPER_MASK | GDK_META_MASK;
  return (event->state & kModifiers) ? TRUE : FALSE;
}

void stop_holding_keyboard(View& view) {
  if (view.keyboard_retry) g_source_remove(view.keyboard_retry);
  view.keyboard_retry = 0;
}

// A blocking overlay on screen holds the keyboard, except while the pointer
// is over a panel and the overlay is still the active window: keys then
// reach the overlay alone, and the panel's menu (the tray's) can take the
// keyboard. Anything that takes the activation away (a switch key, a
// click on a task) makes it hold again.
bool wants_keyboard(View& view) {
  // An overlay whose page is gone would take keys that nothing answers.
  if (view.page_gone || view.layered || !view.blocking || !gtk_widget_get_mapped(GTK_WIDGET(view.window))) return false;
  return !(view.pointer_outside && gtk_window_is_active(view.window));
}

void update_hold(View& view);

// Under GNOME Shell no window may keep the keyboard from the compositor's
// own switcher: the program's extension brings a blocking overlay back to
// the front whenever another window takes it, once told which window it is.
void keep_in_front(View& view) {
  const bool wanted = view.blocking && !view.page_gone && gtk_widget_get_mapped(GTK_WIDGET(view.window));
  if (wanted == view.kept_in_front || view.layered) return;
  view.kept_in_front = wanted;
  auto* impl = static_cast<GtkShell::Impl*>(g_object_get_data(G_OBJECT(view.window), "tamrix-shell"));
  GDBusConnection* bus = impl->app ? g_application_get_dbus_connection(G_APPLICATION(impl->app)) : nullptr;
  if (!bus) return;
  static const bool gnome_shell = [bus] {
    GVariant* owned = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner",
                                                  g_variant_new("(s)", "org.gnome.Shell"), G_VARIANT_TYPE("(b)"),
                                                  G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
    gboolean has = FALSE;
    if (owned) {
      g_variant_get(owned, "(b)", &has);
      g_variant_unref(owned);
    }
    return has == TRUE;
  }();
  if (!gnome_shell) return;
  const char* title = gtk_window_get_title(view.window);
  g_dbus_connection_call(bus, "org.gnome.Shell", "/org/tamrix/Tamrix/Overlay", "org.tamrix.Overlay",
                         wanted ? "Hold" : "Release", wanted ? g_variant_new("(s)", title ? title : "") : nullptr,
                         nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr, nullptr);
  log::debug("tamrix_lib::shell", "GNOME Shell asked to {} {}", wanted ? "keep in front" : "let go of", view.label);
}

void release_keyboard(View& view) {
  keep_in_front(view);
  stop_holding_keyboard(view);
  if (!std::exchange(view.holding, false)) return;
  GtkWidget* widget = GTK_WIDGET(view.window);
  if (GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget))) gdk_seat_ungrab(seat);
  // The other overlay, when it is still up and blocks, takes it.
  auto* impl = static_cast<GtkShell::Impl*>(g_object_get_data(G_OBJECT(widget), "tamrix-shell"));
  for (auto& [label, other] : impl->views)
    if (other.get() != &view && is_overlay(*other)) update_hold(*other);
}

void update_hold(View& view) {
  keep_in_front(view);
  if (!wants_keyboard(view)) return release_keyboard(view);
  if (view.keyboard_retry || hold_keyboard(&view) == G_SOURCE_REMOVE) return;
  view.keyboard_retry = g_timeout_add(50, hold_keyboard, &view);
}

bool pointer_outside(View& view) {
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(view.window));
  GdkSeat* seat = window ? gdk_display_get_default_seat(gdk_window_get_display(window)) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return false;
  gint x = 0, y = 0;
  gdk_window_get_device_position(window, pointer, &x, &y, nullptr);
  return x < 0 || y < 0 || x >= gdk_window_get_width(window) || y >= gdk_window_get_height(window);
}

gboolean on_overlay_map(GtkWidget*, GdkEvent*, gpointer data) {
  auto* view = static_cast<View*>(data);
  view->pointer_outside = pointer_outside(*view);
  update_hold(*view);
  return FALSE;
}

gboolean on_overlay_unmap(GtkWidget*, GdkEvent*, gpointer data) {
  release_keyboard(*static_cast<View*>(data));
  return FALSE;
}

gboolean on_overlay_crossing(GtkWidget* widget, GdkEventCrossing* event, gpointer data) {
  auto* view = static_cast<View*>(data);
  if (event->window != gtk_widget_get_window(widget) || event->detail == GDK_NOTIFY_INFERIOR) return FALSE;
  if (event->type == GDK_LEAVE_NOTIFY && event->mode == GDK_CROSSING_NORMAL) view->pointer_outside = true;
  else if (event->type == GDK_ENTER_NOTIFY && event->mode != GDK_CROSSING_GRAB) view->pointer_outside = false;
  else return FALSE;
  update_hold(*view);
  return FALSE;
}

void on_overlay_active(GObject*, GParamSpec*, gpointer data) { update_hold(*static_cast<View*>(data)); }

// An end screen lets the user bring another program forward and type in it.
void set_blocking(View& view, bool blocking) {
  view.blocking = blocking;
  gtk_window_set_keep_above(view.window, blocking);
  if (view.layered)
    gtk_layer_set_keyboard_mode(view.window, blocking ? GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE
                                                      : GTK_LAYER_SHELL_KEYBOARD_MODE_ON_DEMAND);
  update_hold(view);
}

// Minimised by the window manager, a blocking overlay comes straight back.
gboolean on_overlay_state(GtkWidget* widget, GdkEventWindowState* event, gpointer data) {
  if (!static_cast<View*>(data)->blocking) return FALSE;
  if ((event->changed_mask & GDK_WINDOW_STATE_ICONIFIED) && (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED))
    gtk_window_deiconify(GTK_WINDOW(widget));
  return FALSE;
}

void make_transparent(View& view) {
  GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(view.window));
  if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) gtk_widget_set_visual(GTK_WIDGET(view.window), visual);
  gtk_widget_set_app_paintable(GTK_WIDGET(view.window), TRUE);
  const GdkRGBA clear{0, 0, 0, 0};
  webkit_web_view_set_background_color(view.web, &clear);
}

// Geometry of the monitor that shows the view (the primary one if unknown),
// or the part of it that panels leave to windows.
std::optional<GdkRectangle> monitor_area(View* view, bool work_area = false) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return std::nullopt;
  GdkMonitor* monitor = nullptr;
  if (view) {
    if (GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(view->window)))
      monitor = gdk_display_get_monitor_at_window(display, w);
  }
  if (!monitor) monitor = gdk_display_get_primary_monitor(display);
  if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return std::nullopt;
  GdkRectangle area;
  if (work_area) gdk_monitor_get_workarea(monitor, &area);
  else gdk_monitor_get_geometry(monitor, &area);
  return area;
}

// Room the window manager's frame takes around a window, which is not known
// before the window is first shown.
constexpr gint kFrameRoom = 48;

// A window's size and minimum shrunk to fit the work area of a small
// screen (1024 x 600 with a panel, or a large one at scale 2), title bar
// included, so that it can be moved and maximised.
void fit_work_area(WindowSpec& spec) {
  const auto area = monitor_area(nullptr, true);
  if (!area || spec.maximized || spec.fullscreen) return;
  const double room_w = std::max(area->width - kFrameRoom / 3, 1);
  const double room_h = std::max(area->height - kFrameRoom, 1);
  spec.min_width = std::min(spec.min_width, room_w);
  spec.min_height = std::min(spec.min_height, room_h);
  if (!spec.resizable) return;
  spec.geometry.width = std::min(spec.geometry.width, room_w);
  spec.geometry.height = std::min(spec.geometry.height, room_h);
}

// A desktop without a window manager ignores maximize and full-screen
// requests; sized to its monitor first, the window covers it either way.
void cover_monitor(View& view) {
  const auto area = monitor_area(&view);
  if (!area) return;
  gtk_window_move(view.window, area->x, area->y);
  gtk_window_resize(view.window, area->width, area->height);
}

// Under a Wayland compositor with layers an overlay is a layer above every
// window, Wayland-native ones included, with the keyboard while it shows.
// It must be made one before the window is realised.
bool make_layer(View& view) {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_WAYLAND_DISPLAY(display) || !gtk_layer_is_supported()) return false;
  gtk_layer_init_for_window(view.window);
  gtk_layer_set_layer(view.window, GTK_LAYER_SHELL_LAYER_OVERLAY);
  gtk_layer_set_namespace(view.window, "tamrix-overlay");
  gtk_layer_set_keyboard_mode(view.window, GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE);
  // Over panels too, and placed from the output's corner.
  gtk_layer_set_exclusive_zone(view.window, -1);
  return true;
}

// Over `area` (output coordinates), or the whole output without one.
void place_layer(View& view, const std::optional<Rect>& area) {
  static constexpr GtkLayerShellEdge kEdges[] = {GTK_LAYER_SHELL_EDGE_LEFT, GTK_LAYER_SHELL_EDGE_RIGHT,
                                                 GTK_LAYER_SHELL_EDGE_TOP, GTK_LAYER_SHELL_EDGE_BOTTOM};
  for (const auto edge : kEdges) {
    const bool near = edge == GTK_LAYER_SHELL_EDGE_LEFT || edge == GTK_LAYER_SHELL_EDGE_TOP;
    gtk_layer_set_anchor(view.window, edge, !area || near);
    gtk_layer_set_margin(view.window, edge, 0);
  }
  if (!area) return;
  gtk_layer_set_margin(view.window, GTK_LAYER_SHELL_EDGE_LEFT, static_cast<int>(area->x));
  gtk_layer_set_margin(view.window, GTK_LAYER_SHELL_EDGE_TOP, static_cast<int>(area->y));
  gtk_window_resize(view.window, std::max(1, static_cast<gint>(area->width)), std::max(1, static_cast<gint>(area->height)));
}

// With timestamp 0 a window manager that prevents focus stealing may map the
// window behind the one in front; the server's current time counts as a
// user action, as the shortcut and the tray are.
void present(View& view) {
  guint32 time = GDK_CURRENT_TIME;
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(view.window));
  if (window && GDK_IS_X11_WINDOW(window)) time = gdk_x11_get_server_time(window);
  gtk_window_present_with_time(view.window, time);
}

}  // namespace

View* GtkShell::Impl::create_view(const WindowSpec& asked) {
  if (find(asked.label)) return nullptr;
  WindowSpec spec = asked;
  fit_work_area(spec);
  auto owned = std::make_unique<View>();
  View& view = *owned;
  view.label = spec.label;
  view.resizable = spec.resizable;

  open_web_context();
  view.content = webkit_user_content_manager_new();
  install_bridge(view);
  WebKitSettings* settings = new_view_settings();
  // Every view, so that a driver can switch to the overlays and the update window too.
  const bool controlled = automation;
  // The overlays share one page process: one each (about 40 MB) would stay
  // alive, hidden, between their showings. Not the main window's: a crash of
  // its larger page would lift a block while the overlay's page reloads.
  WebKitWebView* related = nullptr;
  for (auto& [label, other] : views)
    if (!related && is_overlay(view) && is_overlay(*other)) related = other->web;
  view.web = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "user-content-manager",
                                          view.content, "settings", settings, "is-controlled-by-automation",
                                          controlled ? TRUE : FALSE, "related-view", related, nullptr));
  g_object_unref(settings);
  connect_navigation(view);

  view.window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  g_object_set_data(G_OBJECT(view.window), "tamrix-shell", this);
  gtk_window_set_title(view.window, spec.title.c_str());
  gtk_window_set_decorated(view.window, spec.decorated);
  gtk_window_set_resizable(view.window, spec.resizable);
  gtk_window_set_keep_above(view.window, spec.always_on_top);
  if (spec.geometry.width > 0 && spec.geometry.height > 0)
    gtk_window_set_default_size(view.window, static_cast<gint>(spec.geometry.width),
                                static_cast<gint>(spec.geometry.height));
  if (!spec.resizable && spec.geometry.width > 0)
    gtk_widget_set_size_request(GTK_WIDGET(view.web), static_cast<gint>(spec.geometry.width),
                                static_cast<gint>(spec.geometry.height));
  if (spec.min_width > 0 || spec.min_height > 0) {
    GdkGeometry hints{};
    hints.min_width = static_cast<gint>(spec.min_width);
    hints.min_height = static_cast<gint>(spec.min_height);
    gtk_window_set_geometry_hints(view.window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  if (is_overlay(view)) view.layered = make_layer(view);
  if (is_overlay(view))
    log::debug("tamrix_lib::shell", "Overlay {} built {}", view.label, view.layered ? "on the overlay layer" : "as a window");
  if (view.layered) {
    // Anchors and margins place it: no window manager moves a layer.
    place_layer(view, spec.maximized || spec.fullscreen ? std::nullopt : std::optional<Rect>(spec.geometry));
    spec.maximized = spec.fullscreen = spec.centered = false;
  } else if (spec.centered) gtk_window_set_position(view.window, GTK_WIN_POS_CENTER);
  else if (!spec.maximized && !spec.fullscreen)
    gtk_window_move(view.window, static_cast<gint>(spec.geometry.x), static_cast<gint>(spec.geometry.y));
  if (spec.transparent) make_transparent(view);
  if (spec.maximized || spec.fullscreen) cover_monitor(view);
  if (spec.maximized) gtk_window_maximize(view.window);
  if (spec.fullscreen) gtk_window_fullscreen(view.window);
  if (spec.skip_taskbar) {
    gtk_window_set_skip_taskbar_hint(view.window, TRUE);
    gtk_window_set_skip_pager_hint(view.window, TRUE);
  }
  gtk_window_set_focus_on_map(view.window, spec.focused);

  gtk_container_add(GTK_CONTAINER(view.window), GTK_WIDGET(view.web));
  gtk_widget_show(GTK_WIDGET(view.web));
  g_signal_connect(view.window, "delete-event", G_CALLBACK(on_delete), &view);
  g_signal_connect(view.window, "notify::is-active", G_CALLBACK(on_active), &view);
  g_signal_connect(view.window, "map", G_CALLBACK(on_mapped), &view);
  g_signal_connect(view.window, "unmap", G_CALLBACK(on_unmapped), &view);
  g_signal_connect(view.window, "window-state-event", G_CALLBACK(on_window_state), &view);
  g_signal_connect(view.window, "destroy", G_CALLBACK(on_destroy), &view);
  g_signal_connect(view.web, "button-press-event", G_CALLBACK(on_press), &view);
  g_signal_connect(view.web, "close", G_CALLBACK(on_page_close), &view);
  if (is_overlay(view)) {
    g_signal_connect(view.window, "map-event", G_CALLBACK(on_overlay_map), &view);
    g_signal_connect(view.window, "unmap-event", G_CALLBACK(on_overlay_unmap), &view);
    g_signal_connect(view.window, "window-state-event", G_CALLBACK(on_overlay_state), &view);
    gtk_widget_add_events(GTK_WIDGET(view.window), GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK);
    g_signal_connect(view.window, "enter-notify-event", G_CALLBACK(on_overlay_crossing), &view);
    g_signal_connect(view.window, "leave-notify-event", G_CALLBACK(on_overlay_crossing), &view);
    g_signal_connect(view.window, "notify::is-active", G_CALLBACK(on_overlay_active), &view);
    g_signal_connect(view.window, "key-press-event", G_CALLBACK(swallow_modified_key), &view);
    g_signal_connect(view.window, "key-release-event", G_CALLBACK(swallow_modified_key), &view);
  }
  join_application(view);
  watch_page_process(view);

  {
    std::lock_guard lock(window_labels_mutex);
    window_labels.insert(view.label);
  }
  views.emplace(view.label, std::move(owned));
  if (!is_overlay(view)) apply_policy(view);
  if (view.label == context.main_window.label) take_menu_keys();
  const std::string uri = context.page_scheme + "://" + context.page_host + "/" + spec.route;
  webkit_web_view_load_uri(view.web, uri.c_str());
  if (spec.visible) {
    if (spec.focused) present(view);
    else gtk_widget_show(GTK_WIDGET(view.window));
  }
  return &view;
}

void GtkShell::Impl::take_keyboard(View& view) {
  if (view.layered)
    gtk_layer_set_keyboard_mode(view.window, view.blocking ? GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE
                                                           : GTK_LAYER_SHELL_KEYBOARD_MODE_ON_DEMAND);
  else update_hold(view);
}

void GtkShell::Impl::release_keyboard(View& view) {
  if (view.layered) gtk_layer_set_keyboard_mode(view.window, GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
  else gtk::release_keyboard(view);
}

void GtkShell::Impl::hold_keyboard_again() {
  for (auto& [label, view] : views)
    if (is_overlay(*view)) update_hold(*view);
}

void GtkShell::Impl::join_application(View& view) {
  if (!app || !g_application_get_is_registered(G_APPLICATION(app)) || gtk_window_get_application(view.window)) return;
  gtk_application_add_window(app, view.window);
}

void GtkShell::Impl::destroy_view(View* view) {
  for (auto it = views.begin(); it != views.end(); ++it) {
    if (it->second.get() != view) continue;
    stop_holding_keyboard(*view);
    g_signal_handlers_disconnect_by_data(view->window, view);
    g_signal_handlers_disconnect_by_data(view->web, view);
    if (view->content) {
      g_signal_handlers_disconnect_by_data(view->content, view);
      g_object_unref(view->content);
    }
    {
      std::lock_guard lock(window_labels_mutex);
      window_labels.erase(view->label);
    }
    views.erase(it);
    return;
  }
}

// The taskbar entry stands for the macOS Dock icon: Accessory takes the
// program's windows out of the taskbar.
void GtkShell::Impl::apply_policy(View& view) {
  gtk_window_set_skip_taskbar_hint(view.window, policy == ActivationPolicy::Accessory);
}

void GtkShell::Impl::set_policy(ActivationPolicy next) {
  policy = next;
  for (auto& [label, view] : views)
    if (!is_overlay(*view)) apply_policy(*view);
}

namespace {

// A window being built takes its placement in its spec.
WindowSpec placed(WindowSpec spec, const Placement& placement) {
  if (const auto* area = std::get_if<PageArea>(&placement)) spec.geometry = area->bounds;
  else if (std::holds_alternative<Maximized>(placement)) spec.maximized = true;
  else if (std::holds_alternative<FullScreen>(placement)) spec.fullscreen = true;
  return spec;
}

// An existing window: over the page area, or maximised for both other cases.
void place(View& v, const Placement& placement) {
  if (std::holds_alternative<std::monostate>(placement)) return;
  if (v.layered) {
    const auto* area = std::get_if<PageArea>(&placement);
    place_layer(v, area ? std::optional<Rect>(area->bounds) : std::nullopt);
    return;
  }
  gtk_window_unfullscreen(v.window);
  if (const auto* area = std::get_if<PageArea>(&placement)) {
    const Rect& r = area->bounds;
    gtk_window_unmaximize(v.window);
    gtk_window_move(v.window, static_cast<gint>(r.x), static_cast<gint>(r.y));
    gtk_window_resize(v.window, std::max(1, static_cast<gint>(r.width)), std::max(1, static_cast<gint>(r.height)));
    return;
  }
  cover_monitor(v);
  gtk_window_maximize(v.window);
}

void focus(View& v) {
  present(v);
  gtk_widget_grab_focus(GTK_WIDGET(v.web));
}

}  // namespace

void GtkShell::Impl::carry_out(WindowIntent intent, std::function<void(Outcome)> done) {
  auto finish = [&done](Outcome outcome) {
    if (done) done(std::move(outcome));
  };
  View* view = find(intent.label);
  if (intent.kind == WindowIntent::Kind::Close) {
    if (view) gtk_widget_destroy(GTK_WIDGET(view->window));
    return finish(std::nullopt);
  }
  if (intent.kind == WindowIntent::Kind::Hide) {
    if (view) {
      gtk_widget_hide(GTK_WIDGET(view->window));
      if (intent.policy) set_policy(*intent.policy);
    }
    return finish(std::nullopt);
  }
  const bool builds_main = !view && main_deferred && intent.label == context.main_window.label;
  if (!view && !intent.spec && !builds_main) return finish(std::nullopt);
  if (!view && !ready) return finish(std::string("the shell is not running"));
  if (intent.policy) set_policy(*intent.policy);
  if (!view) {
    view = create_view(placed(builds_main ? context.main_window : *intent.spec, intent.placement));
    if (builds_main) {
      main_deferred = false;
      view->keeps_early_events = true;
      gtk_widget_show(GTK_WIDGET(view->window));
    }
  } else {
    place(*view, intent.placement);
    gtk_widget_show(GTK_WIDGET(view->window));
    gtk_window_deiconify(view->window);
  }
  if (intent.blocks && is_overlay(*view) && *intent.blocks != view->blocking) set_blocking(*view, *intent.blocks);
  focus(*view);
  if (intent.front_hold.count() <= 0) return finish(std::nullopt);
  gtk_window_set_keep_above(view->window, TRUE);
  self.run_on_main_after(intent.front_hold, [this, label = intent.label, done = std::move(done)] {
    View* held = find(label);
    if (held) gtk_window_set_keep_above(held->window, FALSE);
    if (done) done(held ? Outcome() : Outcome(missing_window(label)));
  });
}

void GtkShell::apply(WindowIntent intent, std::function<void(Outcome)> done) {
  auto& impl = *impl_;
  {
    std::lock_guard lock(impl.window_labels_mutex);
    const bool takes_away = intent.kind == WindowIntent::Kind::Close || intent.kind == WindowIntent::Kind::Hide;
    if (takes_away && !done && impl.intents_on_their_way == 0 && !impl.window_labels.count(intent.label)) return;
    ++impl.intents_on_their_way;
  }
  // At the priority of events and answers, so they keep their order with it.
  Impl::post([impl = impl_.get(), intent = std::move(intent), done = std::move(done)]() mutable {
    impl->carry_out(std::move(intent), std::move(done));
    std::lock_guard lock(impl->window_labels_mutex);
    --impl->intents_on_their_way;
  }, G_PRIORITY_HIGH);
}

std::optional<bool> GtkShell::is_window_visible(std::string_view label) {
  return impl_->sync([&]() -> std::optional<bool> {
    View* view = impl_->find(label);
    if (!view) {
      // Not built yet, as good as hidden.
      if (impl_->main_deferred && label == impl_->context.main_window.label) return false;
      return std::nullopt;
    }
    // A minimised window is out of sight: the shortcut and the tray bring it
    // back rather than hide it.
    if (!gtk_widget_get_visible(GTK_WIDGET(view->window))) return false;
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(view->window));
    return !window || !(gdk_window_get_state(window) & GDK_WINDOW_STATE_ICONIFIED);
  });
}

}  // namespace tamrix::shell::gtk

// The tray icon (Ayatana AppIndicator), its menu and its label.
#include <gdk/gdkx.h>

#include <string>
#include <utility>

#include "shell/gtk/impl.h"
#include "support/log.h"

namespace tamrix::shell::gtk {
namespace {

// Menu texts like "CmdOrCtrl+Q" into what a GTK menu shows beside an item.
bool menu_accelerator(const std::string& text, guint& key, GdkModifierType& mods) {
  if (text.empty()) return false;
  Shortcut s;
  size_t start = 0;
  while (true) {
    const size_t plus = text.find('+', start);
    const std::string part = text.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
    if (plus == std::string::npos) {
      s.key = part;
      break;
    }
    if (part == "CmdOrCtrl" || part == "Ctrl" || part == "Control") s.primary = true;
    else if (part == "Shift") s.shift = true;
    else if (part == "Alt") s.alt = true;
    start = plus + 1;
  }
  gtk_accelerator_parse(accelerator_of(s).c_str(), &key, &mods);
  key = gdk_keyval_to_lower(key);
  return key != 0;
}

void on_menu_item(GtkMenuItem* item, gpointer data) {
  auto* impl = static_cast<GtkShell::Impl*>(data);
  const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "tamrix-item"));
  if (id && impl->tray.on_menu) impl->tray.on_menu(id);
}

// Panels that draw no label beside the icon (xfce4-panel's) show the
// item's title as its tooltip: the label goes there too.
void show_tray_label(GtkShell::Impl& impl, const std::string& label) {
  app_indicator_set_label(impl.indicator, label.c_str(), "");
  const std::string title = label.empty() ? impl.tray.tooltip : impl.tray.tooltip + " (" + label + ")";
  app_indicator_set_title(impl.indicator, title.c_str());
  if (auto* icon = static_cast<GtkStatusIcon*>(g_object_get_data(G_OBJECT(impl.indicator), "tamrix-status-icon"))) {
    gtk_status_icon_set_title(icon, title.c_str());
    gtk_status_icon_set_tooltip_text(icon, title.c_str());
  }
}

// A tray of the older protocol (tint2's, stalonetray's) draws the icon as
// the program gives it: a symbolic one, drawn in the program's own text
// colour, vanishes on a dark tray. There the full-colour icon stands in.
constexpr const char* kColouredTrayIcon = "com.tamrix.app-tray";

void pop_up_menu(GtkStatusIcon*, gpointer menu) { gtk_menu_popup_at_pointer(GTK_MENU(menu), nullptr); }
void pop_up_menu_at(GtkStatusIcon* icon, guint, guint, gpointer menu) { pop_up_menu(icon, menu); }

// The icon of such a tray is made here, whole and shown from the start,
// not by the indicator library: that one names and shows it after making
// it, and GTK carries each out by building the icon's window again, with a
// resize still pending on the first one; a failed assertion lands in the log
// once the tray takes the icon. Unnamed, its window carries the program's
// name, which is the indicator's.
GtkStatusIcon* fall_back_in_colour(AppIndicator* indicator) {
  // Only X11 has trays of that protocol; elsewhere the icon has no window to
  // be drawn in and GTK fails an assertion making it.
  if (!GDK_IS_X11_DISPLAY(gdk_display_get_default())) return nullptr;
  const char* title = app_indicator_get_title(indicator);
  auto* icon = GTK_STATUS_ICON(g_object_new(GTK_TYPE_STATUS_ICON, "icon-name",
                                            g_object_get_data(G_OBJECT(indicator), "tamrix-drawn-icon"), "title",
                                            title, "tooltip-text", title, nullptr));
  if (GtkMenu* menu = app_indicator_get_menu(indicator)) {
    g_signal_connect(icon, "activate", G_CALLBACK(pop_up_menu), menu);
    g_signal_connect(icon, "popup-menu", G_CALLBACK(pop_up_menu_at), menu);
  }
  g_object_set_data(G_OBJECT(indicator), "tamrix-status-icon", icon);
  return icon;
}

void unfall_back(AppIndicator* indicator, GtkStatusIcon* icon) {
  if (!icon) return;
  g_object_set_data(G_OBJECT(indicator), "tamrix-status-icon", nullptr);
  gtk_status_icon_set_visible(icon, FALSE);
  g_object_unref(icon);
}

}  // namespace

void GtkShell::Impl::take_menu_keys() {
  View* main = find(context.main_window.label);
  if (!main || !menu || g_object_get_data(G_OBJECT(main->window), "tamrix-menu-keys")) return;
  gtk_window_add_accel_group(main->window, gtk_menu_get_accel_group(GTK_MENU(menu)));
  g_object_set_data(G_OBJECT(main->window), "tamrix-menu-keys", menu);
}

Outcome GtkShell::install_tray(TraySpec spec) {
  return impl_->sync([&]() -> Outcome {
    auto& impl = *impl_;
    if (impl.indicator) return std::string("the tray icon is already installed");
    if (spec.symbolic_svg.rfind("<svg", 0) != 0) return std::string("tray image: not an SVG image");
    // The panel finds the icon by name in a folder of this session that the
    // item names; a symbolic one it draws in its own text colour, light or dark.
    const std::string dir = session_folder(impl);
    const std::string icon = impl.context.identity.bundle_id + "-symbolic";
    const std::string file = dir + "/" + icon + ".svg";
    GError* error = nullptr;
    if (!g_file_set_contents(file.c_str(), spec.symbolic_svg.data(), static_cast<gssize>(spec.symbolic_svg.size()),
                             &error))
      return "Failed to write the tray image: " + take_error(error, file.c_str());
    // The program draws the icon itself only without a panel that takes the
    // item (then in a tray of the older protocol, or nowhere): GTK prefers
    // the pre-drawn image found beside the SVG in its own search path, and
    // the SVG renderer (about 6 MiB) stays unloaded. Panels read the folder
    // the item names and draw the SVG at their own size.
    const std::string drawn = dir + "/drawn";
    g_mkdir_with_parents(drawn.c_str(), 0700);
    bool in_search_path = false;
    const auto draw = [&](const std::string& name, std::string_view image) {
      const std::string png = drawn + "/" + name;
      if (!g_file_set_contents(png.c_str(), image.data(), static_cast<gssize>(image.size()), &error)) {
        log::warn("tamrix_lib::shell", "Failed to write the tray image: {}", take_error(error, png.c_str()));
        return;
      }
      if (!std::exchange(in_search_path, true))
        gtk_icon_theme_append_search_path(gtk_icon_theme_get_default(), drawn.c_str());
    };
    if (!spec.symbolic_png.empty()) draw(icon + ".symbolic.png", spec.symbolic_png);
    // The 32 px one, which a tray scales down to its size.
    if (!impl.context.window_icons.empty()) draw(std::string(kColouredTrayIcon) + ".png", impl.context.window_icons.front());

    impl.tray = std::move(spec);
    impl.menu = gtk_menu_new();
    // The tray exports the menu over D-Bus, which reads an item's shortcut
    // from its accelerator in the menu's group, not from the label's text.
    GtkAccelGroup* accelerators = gtk_accel_group_new();
    gtk_menu_set_accel_group(GTK_MENU(impl.menu), accelerators);
    g_object_unref(accelerators);
    for (const auto& item : impl.tray.menu) {
      GtkWidget* entry = nullptr;
      if (item.id.empty()) {
        entry = gtk_separator_menu_item_new();
      } else {
        entry = gtk_menu_item_new_with_label(item.text.c_str());
        g_object_set_data_full(G_OBJECT(entry), "tamrix-item", g_strdup(item.id.c_str()), g_free);
        g_signal_connect(entry, "activate", G_CALLBACK(on_menu_item), &impl);
        guint key = 0;
        GdkModifierType mods{};
        if (menu_accelerator(item.accelerator, key, mods))
          gtk_widget_add_accelerator(entry, "activate", accelerators, key, mods, GTK_ACCEL_VISIBLE);
      }
      gtk_menu_shell_append(GTK_MENU_SHELL(impl.menu), entry);
    }
    gtk_widget_show_all(impl.menu);
    // Drawn by this program (a tray without the item protocol), the menu
    // holds the keyboard while open; a blocking overlay takes it back after.
    g_signal_connect_swapped(impl.menu, "hide", G_CALLBACK(+[](GtkShell::Impl* shell) { shell->hold_keyboard_again(); }),
                             &impl);
    impl.take_menu_keys();

    impl.indicator = app_indicator_new_with_path(impl.context.identity.bundle_id.c_str(), icon.c_str(),
                                                 APP_INDICATOR_CATEGORY_APPLICATION_STATUS, dir.c_str());
    const char* drawn_icon = impl.context.window_icons.empty() ? icon.c_str() : kColouredTrayIcon;
    g_object_set_data_full(G_OBJECT(impl.indicator), "tamrix-drawn-icon", g_strdup(drawn_icon), g_free);
    auto* klass = APP_INDICATOR_GET_CLASS(impl.indicator);
    klass->fallback = fall_back_in_colour;
    klass->unfallback = unfall_back;
    app_indicator_set_menu(impl.indicator, GTK_MENU(impl.menu));
    app_indicator_set_status(impl.indicator, APP_INDICATOR_STATUS_ACTIVE);
    std::lock_guard lock(impl.tray_label_mutex);  // a label asked for before the tray existed
    show_tray_label(impl, impl.tray_label);
    return std::nullopt;
  });
}

void GtkShell::set_tray_title(std::string_view title) {
  {
    std::lock_guard lock(impl_->tray_label_mutex);
    if (impl_->tray_label == title) return;
    impl_->tray_label = std::string(title);
  }
  Impl::post([impl = impl_.get(), text = std::string(title)] {
    if (impl->indicator) show_tray_label(*impl, text);
  });
}

}  // namespace tamrix::shell::gtk

// The shell's desktop services: the tray icon (Ayatana AppIndicator), the
// global shortcut (keybinder), notifications (libnotify), the system opener,
// launch at login (an XDG autostart entry), the file panels and resources.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <keybinder.h>
#include <glib-unix.h>
#include <libnotify/notify.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "shell/autostart_entry.h"
#include "shell/gtk/impl.h"
#include "shell/gtk/kde_shortcut.h"
#include "support/log.h"

namespace tamrix::shell::gtk {
namespace {

std::string plugin_missing(const char* name) { return std::string("the ") + name + " plug-in is not registered"; }

// A notification body as the server shows it plain: servers that read markup
// in bodies (nearly all) would render a program's name holding "<b>" or
// "<img>" as markup, so there it is escaped.
std::string plain_body(const std::string& body) {
  GList* caps = notify_get_server_caps();
  const bool markup = g_list_find_custom(caps, "body-markup", reinterpret_cast<GCompareFunc>(g_strcmp0)) != nullptr;
  g_list_free_full(caps, g_free);
  if (!markup) return body;
  gchar* escaped = g_markup_escape_text(body.c_str(), static_cast<gssize>(body.size()));
  std::string out(escaped);
  g_free(escaped);
  return out;
}

// "<Control><Shift>O" for GTK and keybinder.
std::string accelerator_of(const Shortcut& s) {
  std::string out;
  if (s.primary) out += "<Control>";
  if (s.shift) out += "<Shift>";
  if (s.alt) out += "<Alt>";
  return out + s.key;
}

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

// A held key repeats its press (GDK asks the server for repeats without
// releases in between); only the first press of a hold counts. A press long
// after the last one is new even if its release went missing, so a lost
// release cannot turn the shortcut off for good.
void on_shortcut(const char*, gpointer data) {
  auto* impl = static_cast<GtkShell::Impl*>(data);
  const guint32 time = keybinder_get_current_event_time();
  const bool repeat = impl->shortcut_held && time - impl->shortcut_pressed_at < 1000;
  impl->shortcut_held = true;
  impl->shortcut_pressed_at = time;
  if (!repeat && impl->on_shortcut) impl->on_shortcut(true);
}

// The grab that delivers the press delivers its release too.
GdkFilterReturn watch_shortcut_release(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  auto* impl = static_cast<GtkShell::Impl*>(data);
  const auto* event = static_cast<XEvent*>(xevent);
  if (event->type == KeyRelease && impl->shortcut_held && event->xkey.keycode == impl->shortcut_keycode) {
    impl->shortcut_held = false;
    if (impl->on_shortcut) impl->on_shortcut(false);
  }
  return GDK_FILTER_CONTINUE;
}

// Panels that draw no label beside the icon (xfce4-panel's) show the
// item's title as its tooltip: the label goes there too.
void show_tray_label(GtkShell::Impl& impl, const std::string& label) {
  app_indicator_set_label(impl.indicator, label.c_str(), "");
  const std::string title = label.empty() ? impl.tray.tooltip : impl.tray.tooltip + " (" + label + ")";
  app_indicator_set_title(impl.indicator, title.c_str());
}

// A private folder of this login session for the images the desktop reads.
std::string session_folder(const GtkShell::Impl& impl) {
  const std::string dir = std::string(g_get_user_runtime_dir()) + "/" + impl.context.identity.bundle_id;
  g_mkdir_with_parents(dir.c_str(), 0700);
  return dir;
}

// The program's icon by its name in the icon theme, where an installed copy
// put it; otherwise (a run from its build) the image, as a file of this session.
std::string notification_icon(GtkShell::Impl& impl) {
  const std::string& name = impl.context.identity.bundle_id;
  if (gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), name.c_str())) return name;
  if (impl.context.window_icons.empty()) return name;
  const std::string file = session_folder(impl) + "/" + name + ".png";
  if (g_file_test(file.c_str(), G_FILE_TEST_EXISTS)) return file;
  const auto png = impl.context.window_icons.back();
  if (!g_file_set_contents(file.c_str(), png.data(), static_cast<gssize>(png.size()), nullptr)) return name;
  return file;
}

// A tray of the older protocol (tint2's, stalonetray's) draws the icon as
// the program gives it: a symbolic one, drawn in the program's own text
// colour, vanishes on a dark tray. There the full-colour icon stands in.
constexpr const char* kColouredTrayIcon = "com.tamrix.app-tray";
GtkStatusIcon* (*ayatana_fallback)(AppIndicator*) = nullptr;
void (*ayatana_unfallback)(AppIndicator*, GtkStatusIcon*) = nullptr;

GtkStatusIcon* fall_back_in_colour(AppIndicator* indicator) {
  const std::string symbolic = app_indicator_get_icon(indicator);
  g_object_set_data_full(G_OBJECT(indicator), "tamrix-symbolic", g_strdup(symbolic.c_str()), g_free);
  app_indicator_set_icon_full(indicator, kColouredTrayIcon, app_indicator_get_title(indicator));
  return ayatana_fallback(indicator);
}

void unfall_back(AppIndicator* indicator, GtkStatusIcon* icon) {
  ayatana_unfallback(indicator, icon);
  if (const auto* symbolic = static_cast<const char*>(g_object_get_data(G_OBJECT(indicator), "tamrix-symbolic")))
    app_indicator_set_icon_full(indicator, symbolic, app_indicator_get_title(indicator));
}

std::string take_error(GError* error, const char* fallback) {
  std::string text = error && error->message ? error->message : fallback;
  g_clear_error(&error);
  return text;
}

GtkWindow* main_window(GtkShell::Impl& impl) {
  View* view = impl.find(impl.context.main_window.label);
  return view ? view->window : nullptr;
}

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const auto& f : filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    for (const auto& ext : f.extensions) gtk_file_filter_add_pattern(filter, ("*." + ext).c_str());
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

struct PanelRequest {
  GtkFileChooserNative* chooser;
  Shell::PathCallback done;
};

void on_panel_response(GtkNativeDialog*, gint response, gpointer data) {
  std::unique_ptr<PanelRequest> request(static_cast<PanelRequest*>(data));
  std::optional<std::filesystem::path> chosen;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (char* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(request->chooser))) {
      chosen = std::filesystem::path(file);
      g_free(file);
    }
  }
  g_object_unref(request->chooser);
  request->done(chosen);
}

// Under automation a test answers the panels itself: TAMRIX_AUTOMATION_SAVE_PATH
// and TAMRIX_AUTOMATION_OPEN_PATH hold the file to choose, empty for a
// cancelled panel. Unset, the real panel opens.
bool answered_by_test(const GtkShell::Impl& impl, const char* variable, Shell::PathCallback& done) {
  const char* answer = impl.automation ? std::getenv(variable) : nullptr;
  if (!answer) return false;
  std::optional<std::filesystem::path> chosen;
  if (*answer) chosen = std::filesystem::path(answer);
  done(chosen);
  return true;
}

void run_panel(GtkFileChooserNative* chooser, Shell::PathCallback done) {
  auto* request = new PanelRequest{chooser, std::move(done)};
  g_signal_connect(chooser, "response", G_CALLBACK(on_panel_response), request);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

}  // namespace

GdkPixbuf* decode_png(std::string_view bytes, std::string& error) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  GError* failed = nullptr;
  if (!gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), &failed) ||
      !gdk_pixbuf_loader_close(loader, &failed)) {
    g_object_unref(loader);
    error = take_error(failed, "not a PNG image");
    return nullptr;
  }
  GdkPixbuf* image = GDK_PIXBUF(g_object_ref(gdk_pixbuf_loader_get_pixbuf(loader)));
  g_object_unref(loader);
  return image;
}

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
    if (!impl.context.window_icons.empty()) {
      auto* klass = APP_INDICATOR_GET_CLASS(impl.indicator);
      if (klass->fallback != fall_back_in_colour) {
        ayatana_fallback = std::exchange(klass->fallback, fall_back_in_colour);
        ayatana_unfallback = std::exchange(klass->unfallback, unfall_back);
      }
    }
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

Outcome GtkShell::register_shortcut(const Shortcut& shortcut, std::function<void(bool)> on_key) {
  return impl_->sync([&]() -> Outcome {
    auto& impl = *impl_;
    if (!impl.plugins.count(Plugin::GlobalShortcut)) return plugin_missing("global-shortcut");
    const std::string accelerator = accelerator_of(shortcut);
    if (impl.shortcut_accelerator == accelerator) return accelerator + " is already registered";
    if (!GDK_IS_X11_DISPLAY(gdk_display_get_default())) {
      if (!kde_shortcuts_offered())
        return "a Wayland session grabs no key for a program: bind \"tamrix --toggle\" to a key in the compositor";
      auto* self = &impl;
      if (auto failed = bind_kde_shortcut(shortcut, [self] {
            if (self->on_shortcut) self->on_shortcut(true);
          }))
        return failed;
      impl.on_shortcut = std::move(on_key);
      impl.shortcut_accelerator = accelerator;
      return std::nullopt;
    }
    impl.on_shortcut = std::move(on_key);
    if (!keybinder_bind(accelerator.c_str(), on_shortcut, &impl)) {
      impl.on_shortcut = nullptr;
      return "the desktop refused to grab " + accelerator + " (another program may hold it)";
    }
    impl.shortcut_accelerator = accelerator;
    guint key = 0;
    GdkModifierType mods{};
    gtk_accelerator_parse(accelerator.c_str(), &key, &mods);
    GdkDisplay* display = gdk_display_get_default();
    if (display && GDK_IS_X11_DISPLAY(display)) {
      impl.shortcut_keycode = XKeysymToKeycode(gdk_x11_display_get_xdisplay(display), key);
      gdk_window_add_filter(gdk_get_default_root_window(), watch_shortcut_release, &impl);
    }
    return std::nullopt;
  });
}

Outcome GtkShell::notify(std::string_view title, std::string_view body, std::string_view sound) {
  return impl_->sync([&]() -> Outcome {
    if (!impl_->plugins.count(Plugin::Notification)) return plugin_missing("notification");
    const std::string t(title), b = plain_body(std::string(body));
    NotifyNotification* n = notify_notification_new(t.c_str(), b.c_str(), notification_icon(*impl_).c_str());
    // The sound naming scheme of desktop notifications has no "default"; its
    // ordinary notification sound is "message-new-instant".
    if (!sound.empty()) {
      const std::string name = sound == "default" ? "message-new-instant" : std::string(sound);
      notify_notification_set_hint(n, "sound-name", g_variant_new_string(name.c_str()));
    }
    GError* error = nullptr;
    const bool shown = notify_notification_show(n, &error);
    g_object_unref(n);
    if (!shown) return take_error(error, "the notification was not shown");
    return std::nullopt;
  });
}

Outcome GtkShell::open_url(std::string_view url) {
  return impl_->sync([&]() -> Outcome {
    if (!impl_->plugins.count(Plugin::Opener)) return plugin_missing("shell");
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(std::string(url).c_str(), nullptr, &error))
      return take_error(error, "no program opens this address");
    return std::nullopt;
  });
}

Outcome GtkShell::set_launch_at_login(bool enabled) {
  if (!impl_->plugins.count(Plugin::Autostart)) return plugin_missing("autostart");
  if (!enabled) return shell::disable_autostart();
  std::error_code ec;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "Failed to find the program's path: " + ec.message();
  return shell::enable_autostart(program, impl_->login_args);
}

std::optional<bool> GtkShell::launch_at_login_enabled() {
  if (!impl_->plugins.count(Plugin::Autostart)) return std::nullopt;
  return shell::autostart_enabled();
}

void GtkShell::save_panel(std::string_view default_name, std::vector<FileFilter> filters, PathCallback done) {
  Impl::post([impl = impl_.get(), name = std::string(default_name), filters = std::move(filters),
              done = std::move(done)]() mutable {
    if (answered_by_test(*impl, "TAMRIX_AUTOMATION_SAVE_PATH", done)) return;
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new("Save", main_window(*impl),
                                                                GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
    gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), name.c_str());
    // Not the folder the program happened to be started in.
    const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    const bool has_downloads = downloads && g_file_test(downloads, G_FILE_TEST_IS_DIR);
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), has_downloads ? downloads : g_get_home_dir());
    add_filters(GTK_FILE_CHOOSER(chooser), filters);
    run_panel(chooser, std::move(done));
  });
}

void GtkShell::open_panel(std::string_view title, std::vector<std::filesystem::path> start_folders,
                          std::vector<FileFilter> filters, PathCallback done) {
  Impl::post([impl = impl_.get(), title = std::string(title), folders = std::move(start_folders),
              filters = std::move(filters), done = std::move(done)]() mutable {
    if (answered_by_test(*impl, "TAMRIX_AUTOMATION_OPEN_PATH", done)) return;
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(title.c_str(), main_window(*impl),
                                                                GTK_FILE_CHOOSER_ACTION_OPEN, "_Open", "_Cancel");
    for (const auto& folder : folders) {
      std::error_code ec;
      if (!std::filesystem::is_directory(folder, ec)) continue;
      gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder.c_str());
      break;
    }
    add_filters(GTK_FILE_CHOOSER(chooser), filters);
    run_panel(chooser, std::move(done));
  });
}

void GtkShell::show_error(std::string_view title, std::string_view heading, std::string_view body) {
  impl_->sync([&] {
    // A refusal before the shell is built opens the display itself; with
    // none at all, standard error is all there is.
    if (!gdk_display_get_default() && !open_display()) return;
    // A start that cannot go on keeps no page: one loaded early would call
    // into a program that never began, and its processes would outlive it.
    std::vector<GtkWidget*> windows;
    for (const auto& [label, view] : impl_->views) windows.push_back(GTK_WIDGET(view->window));
    for (GtkWidget* window : windows) gtk_widget_destroy(window);
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE, "%s",
                                               std::string(heading).c_str());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", std::string(body).c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), std::string(title).c_str());
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    // A logout or a service manager ends the program with a signal: that
    // closes the window as its button does, instead of waiting for a user.
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_signal_connect_swapped(dialog, "response", G_CALLBACK(g_main_loop_quit), loop);
    std::vector<guint> signals;
    for (int number : {SIGTERM, SIGINT, SIGHUP})
      signals.push_back(g_unix_signal_add(number, [](gpointer data) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(data));
        return G_SOURCE_CONTINUE;
      }, loop));
    gtk_widget_show(dialog);
    g_main_loop_run(loop);
    for (guint id : signals) g_source_remove(id);
    gtk_widget_destroy(dialog);
    g_main_loop_unref(loop);
  });
}

// Beside the program, or in share/tamrix of the prefix `cmake --install` put
// it in, else the source tree it was built from.
std::optional<std::filesystem::path> GtkShell::resource_dir() {
  std::error_code ec;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (auto dir : {program.parent_path(), program.parent_path().parent_path() / "share" / "tamrix"})
      if (std::filesystem::is_directory(dir / "resources", ec)) return dir;
  }
  const std::filesystem::path source = TAMRIX_SOURCE_DIR;
  if (std::filesystem::is_directory(source / "resources", ec)) return source;
  return std::nullopt;
}

}  // namespace tamrix::shell::gtk

// The shell's desktop services that need no toolkit piece of their own: the
// system opener, launch at login (an XDG autostart entry), the error window
// of a start that cannot go on, resources, and the helpers the tray, the
// shortcut, notifications and the file panels share.
#include <glib-unix.h>

#include <csignal>
#include <filesystem>
#include <system_error>

#include "shell/autostart_entry.h"
#include "shell/gtk/impl.h"

namespace tamrix::shell::gtk {

std::string plugin_missing(const char* name) { return std::string("the ") + name + " plug-in is not registered"; }

std::string accelerator_of(const Shortcut& s) {
  std::string out;
  if (s.primary) out += "<Control>";
  if (s.shift) out += "<Shift>";
  if (s.alt) out += "<Alt>";
  return out + s.key;
}

std::string session_folder(const GtkShell::Impl& impl) {
  const std::string dir = std::string(g_get_user_runtime_dir()) + "/" + impl.context.identity.bundle_id;
  g_mkdir_with_parents(dir.c_str(), 0700);
  return dir;
}

std::string take_error(GError* error, const char* fallback) {
  std::string text = error && error->message ? error->message : fallback;
  g_clear_error(&error);
  return text;
}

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

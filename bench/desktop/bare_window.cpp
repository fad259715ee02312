// The floor of the desktop benchmarks: a GTK window of the main window's size
// holding a WebKit view that loads one line of HTML, and nothing else but the
// program's own WebKit settings (without them, with the GL compositor on, it
// weighs about 60 MiB more than the program's page would bare). It
// prints "Page loaded" when the view's load finishes, as the program logs
// "Page loaded in window main"; page_weight_bench.mjs measures both alike.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

#include "shell/gtk/web_tuning.h"

namespace {

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  std::printf("Page loaded\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Bare window");
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  const std::string data_dir = std::string(g_get_user_data_dir()) + "/bare-window.webview";
  const std::string cache_dir = std::string(g_get_user_cache_dir()) + "/bare-window";
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new("base-data-directory", data_dir.c_str(),
                                                                   "base-cache-directory", cache_dir.c_str(), nullptr);
  WebKitWebContext* context = tamrix::shell::gtk::new_web_context(data);
  g_object_unref(data);
  WebKitSettings* settings = tamrix::shell::gtk::new_view_settings();
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings, nullptr));
  g_object_unref(settings);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<p>One line of text.</p>", "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}

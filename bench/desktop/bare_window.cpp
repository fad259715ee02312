// The floor of the desktop benchmarks: a GTK window of the main window's size
// holding a WebKit view that loads one line of HTML, and nothing else but the
// program's own WebKit settings (without them, with the GL compositor on, it
// weighs about 60 MiB more than the program's page would bare). It
// prints "Page loaded" when the view's load finishes, as the program logs
// "Page loaded in window main"; page_weight_bench.mjs measures both alike.
// With `--page DIR` it loads the program's built page from DIR instead, over
// a scheme of the same name, with no core behind it: what the page alone weighs.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "shell/gtk/web_tuning.h"

namespace {

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  std::printf("Page loaded\n");
  std::fflush(stdout);
}

const char* mime_type(const std::string& path) {
  static const std::pair<const char*, const char*> types[] = {
      {".html", "text/html"}, {".js", "application/javascript"}, {".css", "text/css"},
      {".woff2", "font/woff2"}, {".svg", "image/svg+xml"},       {".png", "image/png"},
  };
  for (const auto& [ext, type] : types)
    if (path.size() >= std::strlen(ext) && path.compare(path.size() - std::strlen(ext), std::string::npos, ext) == 0)
      return type;
  return "application/octet-stream";
}

void serve_file(WebKitURISchemeRequest* request, gpointer root) {
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (path.empty() || path == "/") path = "/index.html";
  const std::string file = std::string(static_cast<const char*>(root)) + path;
  gchar* body = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  if (path.find("..") != std::string::npos || !g_file_get_contents(file.c_str(), &body, &size, &error)) {
    if (!error) error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, path.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  GInputStream* stream = g_memory_input_stream_new_from_data(body, static_cast<gssize>(size), g_free);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(size), mime_type(path));
  g_object_unref(stream);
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
  const char* page = argc == 3 && std::strcmp(argv[1], "--page") == 0 ? argv[2] : nullptr;
  if (page) {
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, "tamrix");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "tamrix");
    webkit_web_context_register_uri_scheme(context, "tamrix", serve_file, const_cast<char*>(page), nullptr);
  }
  WebKitSettings* settings = tamrix::shell::gtk::new_view_settings();
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings, nullptr));
  g_object_unref(settings);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  gtk_container_add(GTK_CONTAINER(window), view);
  if (page) webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "tamrix://localhost/index.html");
  else webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<p>One line of text.</p>", "about:blank");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}

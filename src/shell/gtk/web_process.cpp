// The page's process ending under a window: an out-of-memory kill or a
// crash of the web engine. The window then keeps its last frame and nothing
// answers in it, so its page is reloaded; an overlay lets go of the keyboard
// until its page is back. A page whose process keeps ending is given up.
#include <chrono>

#include "shell/gtk/impl.h"
#include "support/log.h"

namespace tamrix::shell::gtk {
namespace {

constexpr const char* kTarget = "tamrix_lib::shell";
// Reloads of one window within kEndsWindowMs; the next end gives it up.
constexpr size_t kReloads = 3;
constexpr int64_t kEndsWindowMs = 60'000;

constexpr const char* kPageLost =
    "Tamrix stopped working in this window and could not be restarted.\n"
    "Quit Tamrix from its tray menu and start it again.";

const char* reason_text(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return "crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return "over its memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return "ended by the program";
  }
  return "unknown reason";
}

// Records one end of `label`'s page process: true while it may be reloaded.
bool may_reload(GtkShell::Impl& impl, const std::string& label) {
  auto& ends = impl.page_process_ends[label];
  const int64_t now = GtkShell::Impl::reply_clock_ms();
  while (!ends.empty() && now - ends.front() > kEndsWindowMs) ends.pop_front();
  ends.push_back(now);
  return ends.size() <= kReloads;
}

// The main window shows a plain notice where its page was. The page's view
// is kept, unshown, for the bridge's and the driver's references to it.
void show_page_lost(View& view) {
  GtkWidget* page = GTK_WIDGET(view.web);
  if (gtk_widget_get_parent(page) != GTK_WIDGET(view.window)) return;
  g_object_ref(page);
  gtk_container_remove(GTK_CONTAINER(view.window), page);
  g_object_set_data_full(G_OBJECT(view.window), "tamrix-lost-page", page, [](gpointer lost) {
    gtk_widget_destroy(GTK_WIDGET(lost));
    g_object_unref(lost);
  });
  GtkWidget* notice = gtk_label_new(kPageLost);
  gtk_label_set_justify(GTK_LABEL(notice), GTK_JUSTIFY_CENTER);
  gtk_label_set_line_wrap(GTK_LABEL(notice), TRUE);
  gtk_widget_set_margin_start(notice, 24);
  gtk_widget_set_margin_end(notice, 24);
  gtk_container_add(GTK_CONTAINER(view.window), notice);
  gtk_widget_show(notice);
}

// Away from WebKit's own signal: a view is not reloaded nor destroyed
// inside it. Nothing is done when the window went, or its page ended again.
void after_end(GtkShell::Impl& impl, View& view, bool reload) {
  GtkShell::Impl::post([&impl, label = view.label, ends = view.page_ends, reload] {
    View* view = impl.find(label);
    if (!view || view->page_ends != ends) return;
    if (reload) webkit_web_view_reload(view->web);
    else if (is_overlay(*view)) gtk_widget_destroy(GTK_WIDGET(view->window));
    else show_page_lost(*view);
  });
}

void on_page_process_ended(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto* view = static_cast<View*>(data);
  auto* impl = static_cast<GtkShell::Impl*>(g_object_get_data(G_OBJECT(view->window), "tamrix-shell"));
  ++view->page_ends;
  view->page_gone = true;
  // What the page listened for and was to fetch went with it.
  view->listeners.clear();
  view->fetched_replies.clear();
  if (is_overlay(*view)) impl->release_keyboard(*view);
  const bool reload = may_reload(*impl, view->label);
  if (reload)
    log::warn(kTarget, "The page's process ended ({}); reloading {}", reason_text(reason), view->label);
  else
    log::error(kTarget, "The page's process of {} ended ({}) {} times within {} s; {}", view->label,
               reason_text(reason), kReloads + 1, kEndsWindowMs / 1000,
               is_overlay(*view) ? "closing it" : "showing a notice in place of the page");
  after_end(*impl, *view, reload);
}

// A process killed while it starts may end without a word from WebKit: an
// overlay whose page has still not loaded a while after it appeared lets the
// keyboard go until the page is there.
constexpr auto kFirstLoadWait = std::chrono::seconds(10);

gboolean on_overlay_shown(GtkWidget* window, GdkEvent*, gpointer data) {
  auto* view = static_cast<View*>(data);
  if (view->page_loaded) return FALSE;
  auto* impl = static_cast<GtkShell::Impl*>(g_object_get_data(G_OBJECT(window), "tamrix-shell"));
  impl->self.run_on_main_after(kFirstLoadWait, [impl, view, label = view->label] {
    if (impl->find(label) != view || view->page_loaded || view->page_gone ||
        !gtk_widget_get_mapped(GTK_WIDGET(view->window)))
      return;
    view->page_gone = true;
    impl->release_keyboard(*view);
    log::warn(kTarget, "The page of {} has not loaded {} s after it was shown; it holds no keys until it has", label,
              kFirstLoadWait.count());
  });
  return FALSE;
}

void on_page_loaded(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* view = static_cast<View*>(data);
  if (event != WEBKIT_LOAD_FINISHED) return;
  view->page_loaded = true;
  if (!view->page_gone) return;
  view->page_gone = false;
  log::info(kTarget, "The page of {} is loaded again", view->label);
  auto* impl = static_cast<GtkShell::Impl*>(g_object_get_data(G_OBJECT(view->window), "tamrix-shell"));
  if (is_overlay(*view)) impl->take_keyboard(*view);
}

}  // namespace

void GtkShell::Impl::watch_page_process(View& view) {
  g_signal_connect(view.web, "web-process-terminated", G_CALLBACK(on_page_process_ended), &view);
  g_signal_connect(view.web, "load-changed", G_CALLBACK(on_page_loaded), &view);
  if (is_overlay(view)) g_signal_connect(view.window, "map-event", G_CALLBACK(on_overlay_shown), &view);
}

}  // namespace tamrix::shell::gtk

// The shell's life: assembly, the application and its event loop, the task
// pool, main-thread hand-offs, events to the pages and the exit.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <libnotify/notify.h>

#include <malloc.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <keybinder.h>

#include "platform/wayland/offered.h"
#include "shell/gtk/display_loss.h"
#include "shell/gtk/impl.h"
#include "shell/gtk/web_tuning.h"
#include "support/json.h"
#include "support/log.h"

namespace tamrix::shell::gtk {
namespace {

constexpr const char* kTarget = "tamrix_lib::shell";

gboolean run_once(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void drop_work(gpointer data) { delete static_cast<std::function<void()>*>(data); }

void run_task(gpointer data, gpointer) {
  std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(data));
  (*work)();
}

struct SignalWatch {
  GtkShell::Impl* impl;
  int number;
  const char* name;
};

int g_end_requests = 0;  // main thread only

// On the main loop, not in the signal handler: the core closes its open
// sessions first. A second signal does not wait for that.
gboolean on_end_signal(gpointer data) {
  const auto& watch = *static_cast<SignalWatch*>(data);
  auto& impl = *watch.impl;
  if (++g_end_requests > 1) {
    log::warn(kTarget, "{} again - exiting at once", watch.name);
    std::fflush(nullptr);
    std::_Exit(128 + watch.number);
  }
  log::info(kTarget, "{} received - ending in order", watch.name);
  if (!impl.run_event || !impl.run_event(impl.self, RunEvent{RunEvent::Kind::EndRequested, std::nullopt}))
    impl.request_exit(0);
  return G_SOURCE_CONTINUE;
}

void watch_end_signals(GtkShell::Impl& impl) {
  static const std::pair<int, const char*> kSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
  for (const auto& [number, name] : kSignals)
    g_unix_signal_add_full(G_PRIORITY_HIGH, number, on_end_signal, new SignalWatch{&impl, number, name},
                           [](gpointer data) { delete static_cast<SignalWatch*>(data); });
}

bool x_display_reachable() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return false;
  Display* display = XOpenDisplay(name);
  if (!display) return false;
  XCloseDisplay(display);
  return true;
}

void on_activate(GApplication*, gpointer data) {
  auto* impl = static_cast<GtkShell::Impl*>(data);
  if (!impl->ready) {
    impl->ready_event();
    return;
  }
  // Launched again while running.
  if (impl->run_event) impl->run_event(impl->self, RunEvent{RunEvent::Kind::Reopen, std::nullopt});
}

}  // namespace

bool open_display() {
  if (gdk_display_get_default()) return true;
  // A compositor that names or reports its windows and stacks layers over
  // them gets a native client: only a layer covers its native windows.
  // Elsewhere GTK would pick Wayland whenever WAYLAND_DISPLAY is set; the
  // overlays' placement, the shortcut's grab and capture need X11, which
  // XWayland gives.
  const auto offer = platform::wayland::compositor_offer();
  const bool native = offer.connected &&
                      platform::wayland::runs_natively(
                          offer, offer.front_windows ? std::string() : platform::wayland::reporting_compositor());
  const bool x11 = !native && x_display_reachable();
  if (native) {
    gdk_set_allowed_backends("wayland");
    // GDK's Wayland source has a read prepared while the loop polls, and the
    // loop skips its check when a higher-priority source is ready: work run
    // from such a source that waits for the compositor (WebKit's first GL
    // probe does) then waits for ever on that unfinished read.
    post_priority_floor = G_PRIORITY_DEFAULT;
  }
  else if (x11) gdk_set_allowed_backends("x11");
  if (!gtk_init_check(nullptr, nullptr)) return false;
  if (!x11 && !native)
    log::error("tamrix_lib::platform",
               "No X11 display (a Wayland session without XWayland): the front application, window titles, "
               "browser addresses, idle time and key and click counts are not recorded, and the global shortcut "
               "and the overlays' placement do not work");
  return true;
}

std::atomic<int> post_priority_floor{G_PRIORITY_HIGH};

std::string missing_window(std::string_view label) { return "window not found: " + std::string(label); }

void GtkShell::Impl::post(std::function<void()> work, int priority) {
  g_idle_add_full(std::max(priority, post_priority_floor.load()), run_once, new std::function<void()>(std::move(work)),
                  drop_work);
}

void GtkShell::Impl::to_pages(std::function<void()> work) {
  std::lock_guard lock(page_mutex);
  page_queue.push_back(std::move(work));
  if (page_drain_posted) return;
  page_drain_posted = true;
  post(
      [this] {
        for (;;) {
          std::function<void()> next;
          {
            std::lock_guard lock(page_mutex);
            if (page_queue.empty()) {
              page_drain_posted = false;
              return;
            }
            next = std::move(page_queue.front());
            page_queue.pop_front();
          }
          next();
        }
      },
      G_PRIORITY_HIGH);
}

GtkShell::GtkShell() : impl_(std::make_unique<Impl>(*this)) {}
GtkShell::~GtkShell() = default;

void GtkShell::add_plugin(Plugin plugin, PluginSettings settings) {
  impl_->plugins.insert(plugin);
  if (plugin == Plugin::Autostart) impl_->login_args = std::move(settings.launch_args);
}

void GtkShell::on_setup(std::function<Outcome(Shell&)> hook) { impl_->setup = std::move(hook); }

void GtkShell::on_window_event(std::function<bool(Shell&, std::string_view, const WindowEvent&)> handler) {
  impl_->window_event = std::move(handler);
}

void GtkShell::on_command(std::function<bool(Shell&, lib::CommandCall)> dispatcher) {
  impl_->command = std::move(dispatcher);
}

void GtkShell::limit_tasks(int threads) { impl_->task_threads = threads > 0 ? threads : -1; }

void GtkShell::load_main_early() { impl_->main_early = true; }

Outcome GtkShell::build(const lib::AppContext& context) {
  auto& impl = *impl_;
  // Large reply texts are made on pool threads. With the allocator's
  // defaults each thread keeps an arena of its own, and the freed texts of
  // a few megabytes stay in them for good (the threshold for mapping a block
  // of its own rises with every large block freed). A fixed threshold gives
  // such texts back when they go; few arenas keep the rest together.
  mallopt(M_ARENA_MAX, 4);
  mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);
  impl.context = context;
  const char* automation = std::getenv("TAMRIX_AUTOMATION");
  impl.automation = automation && std::string_view(automation) == "1";

  // Made here, on the main thread, before any thread of the program's own
  // can make it while this thread is inside a class init that needs it too
  // (WebKit's website data manager does): both would wait for ever.
  g_type_ensure(G_TYPE_TASK);
  g_set_prgname(context.identity.bundle_id.c_str());
  g_set_application_name(context.identity.product_name.c_str());
  if (!open_display()) {
    const char* display = std::getenv("DISPLAY");
    return std::string("cannot open display: ") + (display ? display : "(DISPLAY is not set)");
  }

  // Every window, and the task switcher, shows the program's own icon.
  GList* icons = nullptr;
  for (auto png : context.window_icons) {
    std::string failed;
    if (GdkPixbuf* image = decode_png(png, failed)) icons = g_list_append(icons, image);
    else log::warn(kTarget, "Failed to load the window icon: {}", failed);
  }
  gtk_window_set_default_icon_list(icons);
  g_list_free_full(icons, g_object_unref);
  // The page's processes take about a second to start, nearly all of it
  // away from this thread: what follows runs meanwhile.
  if (impl.main_early) {
    WindowSpec unshown = context.main_window;
    unshown.visible = false;
    if (View* main = impl.create_view(unshown)) main->keeps_early_events = true;
  }
  impl.app = gtk_application_new(context.identity.bundle_id.c_str(), G_APPLICATION_DEFAULT_FLAGS);
  g_signal_connect(impl.app, "activate", G_CALLBACK(on_activate), &impl);
  GError* error = nullptr;
  if (!g_application_register(G_APPLICATION(impl.app), nullptr, &error)) {
    // Without a session bus the program still runs, only without the
    // second-launch hand-over.
    log::warn(kTarget, "Running without single-instance registration: {}", error->message);
    g_clear_error(&error);
  }
  if (g_application_get_is_remote(G_APPLICATION(impl.app))) {
    // Another copy shows its window; this one never shows the page it began.
    if (View* main = impl.find(context.main_window.label)) gtk_widget_destroy(GTK_WIDGET(main->window));
    impl.built = true;
    return std::nullopt;
  }

  if (impl.plugins.count(Plugin::Notification)) notify_init(context.identity.product_name.c_str());
  if (impl.plugins.count(Plugin::GlobalShortcut) && GDK_IS_X11_DISPLAY(gdk_display_get_default())) {
    keybinder_init();
    // Without this the Control+Shift+letter combinations never fire.
    keybinder_set_use_cooked_accelerators(FALSE);
  }

  // A bounded pool keeps its threads waiting for work, so a call does not
  // wait for a thread to start.
  impl.pool = g_thread_pool_new(run_task, nullptr, impl.task_threads, impl.task_threads > 0, &error);
  // Heavy reports run on threads of their own, so the pool's threads stay
  // free for light calls however many year-long reports are asked for.
  if (impl.pool) impl.heavy_pool = g_thread_pool_new(run_task, nullptr, lib::kHeavyAtOnce, TRUE, &error);
  if (!impl.pool || !impl.heavy_pool) {
    std::string text = error ? error->message : "cannot create the task pool";
    g_clear_error(&error);
    return text;
  }

  // A driver connects to the context before any window shows.
  if (impl.automation) impl.open_web_context();
  impl.built = true;
  return std::nullopt;
}

int GtkShell::run(std::function<bool(Shell&, const RunEvent&)> on_run_event) {
  auto& impl = *impl_;
  impl.run_event = std::move(on_run_event);
  if (!impl.built) return 1;
  if (g_application_get_is_remote(G_APPLICATION(impl.app))) {
    // Running the application of a second launch hands the activation to the
    // first one and returns once the message is out.
    log::info(kTarget, "Tamrix is already running; asking it to show its window");
    return g_application_run(G_APPLICATION(impl.app), 0, nullptr);
  }
  watch_end_signals(impl);
  watch_display_loss(impl);
  // The tray keeps the program alive with no window on screen.
  g_application_hold(G_APPLICATION(impl.app));
  g_application_run(G_APPLICATION(impl.app), 0, nullptr);
  return impl.exit_code;
}

void GtkShell::Impl::open_web_context() {
  if (web_context) return;
  const std::string data_dir = std::string(g_get_user_data_dir()) + "/" + context.identity.bundle_id + ".webview";
  const std::string cache_dir = std::string(g_get_user_cache_dir()) + "/" + context.identity.bundle_id;
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new("base-data-directory", data_dir.c_str(),
                                                                   "base-cache-directory", cache_dir.c_str(), nullptr);
  web_context = new_web_context(data);
  g_object_unref(data);
  register_schemes();
}

void GtkShell::Impl::ready_event() {
  ready = true;
  // A driver works in the view that exists at start; a start that shows the
  // window began its page at build; otherwise nothing of the page (nor its
  // web processes) is made before the window is first shown.
  for (auto& [label, view] : views) join_application(*view);
  if (!find(context.main_window.label)) {
    if (automation || context.main_window.visible) {
      if (!create_view(context.main_window)) return fail_start("Failed to create the main window");
    } else {
      main_deferred = true;
    }
  }
  if (setup) {
    if (auto failed = setup(self)) return fail_start("Failed to setup app: " + *failed);
  }
}

void GtkShell::Impl::fail_start(std::string why) {
  start_failure = std::move(why);
  exit_code = 1;
  // Straight out: no exit handler is asked, as nothing has started to close.
  g_application_quit(G_APPLICATION(app));
}

Outcome GtkShell::start_failure() const { return impl_->start_failure; }

void GtkShell::Impl::request_exit(std::optional<int> code) {
  if (run_event && run_event(self, RunEvent{RunEvent::Kind::ExitRequested, code})) return;
  exit_code = code.value_or(0);
  if (app) g_application_quit(G_APPLICATION(app));
}

void GtkShell::exit(int code) {
  Impl::post([impl = impl_.get(), code] { impl->request_exit(code); });
}

void GtkShell::run_on_main(std::function<void()> work) { Impl::post(std::move(work)); }

void GtkShell::run_on_main_after(std::chrono::milliseconds delay, std::function<void()> work) {
  g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()), run_once,
                     new std::function<void()>(std::move(work)), drop_work);
}

void GtkShell::spawn_task(std::function<void()> work) {
  if (!impl_->pool) {
    Impl::post(std::move(work));
    return;
  }
  g_thread_pool_push(impl_->pool, new std::function<void()>(std::move(work)), nullptr);
}

void GtkShell::spawn_heavy_task(std::function<void()> work) {
  if (!impl_->heavy_pool) {
    spawn_task(std::move(work));
    return;
  }
  g_thread_pool_push(impl_->heavy_pool, new std::function<void()>(std::move(work)), nullptr);
}

void GtkShell::emit(std::string_view event, const Json& payload) {
  impl_->to_pages([impl = impl_.get(), name = std::string(event), text = support::to_json_text(payload)] {
    for (auto& [label, view] : impl->views) impl->deliver(*view, name, text);
  });
}

}  // namespace tamrix::shell::gtk

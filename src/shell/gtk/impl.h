#pragma once
// The GTK shell's inner state, shared by its source files. Everything here is
// touched on the main thread only; other threads reach it through post/sync.
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <functional>
#include <future>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "lib/context.h"
#include "lib/fetched_replies.h"
#include "lib/dispatcher.h"
#include "shell/gtk/gtk_shell.h"

namespace tamrix::shell::gtk {

// One window and the web view that fills it.
struct View {
  std::string label;
  // Carried by every call of the view's top page; calls without it are refused.
  std::string call_key;
  // The view's address as last checked for the program's own page, and the
  // verdict: it is parsed again only once the address has changed.
  std::string checked_uri;
  bool checked_uri_own = false;
  GtkWindow* window = nullptr;
  WebKitWebView* web = nullptr;
  WebKitUserContentManager* content = nullptr;
  bool resizable = true;
  // Listener ids of the page, by event name; cleared when a new page loads.
  std::map<std::string, std::set<int64_t>, std::less<>> listeners;
  // A window built hidden loads its page at its first show.
  std::string deferred_uri;
  // Events sent while a page loaded at a show has no listener yet (the
  // tray's "navigate:…" with the show itself), kept for its first listens.
  bool keeps_early_events = false;
  std::deque<std::pair<std::string, std::string>> early_events;
  // Large replies waiting for the page to fetch them once from its own
  // scheme; dropped when a new page loads, or unfetched after a while.
  lib::FetchedReplies fetched_replies;
  // The last press on the page, for a drag that the page starts.
  guint press_button = 0;
  gint press_x = 0, press_y = 0;
  guint32 press_time = 0;
  // A blocking overlay's next try at taking the keyboard, while another
  // client holds it.
  guint keyboard_retry = 0;
  // An overlay on a layer of the compositor: placed by anchors and
  // margins, and given the keyboard by the compositor while shown.
  bool layered = false;
  // From the end of the page's process until its reloaded page has loaded:
  // no page answers, so an overlay holds no keys meanwhile.
  bool page_gone = false;
  // Whether any page has finished loading in the view.
  bool page_loaded = false;
  // How many times the page's process ended; a call made before the last
  // end is not answered into the page that is gone.
  unsigned page_ends = 0;
  // An overlay that blocks holds the keyboard and stays above every other
  // window; one that only shows (an end screen) does neither.
  bool blocking = true;
  // The pointer is outside the overlay (over a panel): the keyboard is let
  // go while the overlay stays the active window, so that the panel's menu
  // can take it.
  bool pointer_outside = false;
  // Its grab of the keyboard is in force.
  bool holding = false;
  // GNOME Shell (through the program's extension) keeps it in front.
  bool kept_in_front = false;
};

struct GtkShell::Impl {
  explicit Impl(GtkShell& shell) : self(shell), main_thread(std::this_thread::get_id()) {}
  ~Impl() {
    if (reply_sweep) g_source_remove(reply_sweep);
  }

  GtkShell& self;
  std::thread::id main_thread;

  // Assembly.
  std::set<Plugin> plugins;
  std::vector<std::string> login_args;
  std::function<Outcome(Shell&)> setup;
  std::function<bool(Shell&, std::string_view, const WindowEvent&)> window_event;
  std::function<bool(Shell&, lib::CommandCall)> command;
  std::function<bool(Shell&, const RunEvent&)> run_event;
  lib::AppContext context;
  bool built = false;

  // Running.
  GtkApplication* app = nullptr;
  bool ready = false;
  int exit_code = 0;
  Outcome start_failure;
  bool automation = false;
  WebKitWebContext* web_context = nullptr;
  std::map<std::string, std::unique_ptr<View>, std::less<>> views;
  // The labels of `views` and the window intents still on their way to the
  // main loop, readable from any thread: the pomodoro timer closes its
  // overlay on every idle run, and closing or hiding a window that is not
  // there, nor can be by then, need not wake the main loop.
  std::mutex window_labels_mutex;
  std::set<std::string, std::less<>> window_labels;
  int intents_on_their_way = 0;
  // `main` is built at its first show unless it is shown at start or
  // automation drives it: a start at login loads no page.
  bool main_deferred = false;
  // `main` is built unshown at build, before the application is registered.
  bool main_early = false;
  ActivationPolicy policy = ActivationPolicy::Regular;
  GThreadPool* pool = nullptr;
  GThreadPool* heavy_pool = nullptr;  // kHeavyAtOnce threads for heavy reports
  int task_threads = -1;  // -1: no limit
  // Drops the views' unfetched large replies while any are kept (bridge.cpp).
  guint reply_sweep = 0;
  void keep_fetched_reply(View& view, std::string token, std::string text);
  // When the page's process of each window label ended lately (ms, monotonic):
  // kept past a closed overlay, so one rebuilt is not given fresh reloads.
  std::map<std::string, std::deque<int64_t>, std::less<>> page_process_ends;

  // Tray and shortcut.
  AppIndicator* indicator = nullptr;
  GtkWidget* menu = nullptr;
  // The tray label last asked for, from any thread: the timer asks for it on
  // every run, and only a new one wakes the main loop.
  std::mutex tray_label_mutex;
  std::string tray_label;
  TraySpec tray;
  std::string shortcut_accelerator;
  std::function<void(bool)> on_shortcut;
  unsigned shortcut_keycode = 0;
  bool shortcut_held = false;  // pressed, its release not seen yet
  guint32 shortcut_pressed_at = 0;

  bool on_main_thread() const { return std::this_thread::get_id() == main_thread; }

  // Queues `work` on the main loop; never runs it inline.
  static void post(std::function<void()> work, int priority = G_PRIORITY_DEFAULT);

  // Events and command replies bound for the pages, from any thread, leave
  // in the order they were handed over: a command's progress events reach
  // the page before its reply. Never runs `work` inline.
  void to_pages(std::function<void()> work);
  // On the main thread with nothing bound for the pages waiting: what is
  // handed over now may go at once and still keep the order.
  bool pages_idle() {
    std::lock_guard lock(page_mutex);
    return on_main_thread() && page_queue.empty() && !page_drain_posted;
  }
  std::mutex page_mutex;
  std::deque<std::function<void()>> page_queue;
  bool page_drain_posted = false;

  // Runs `work` on the main thread and answers its result: at once on the
  // main thread, otherwise by waiting for the main loop.
  template <typename F>
  auto sync(F&& work) -> std::invoke_result_t<F> {
    using R = std::invoke_result_t<F>;
    if (on_main_thread()) return work();
    std::promise<R> promise;
    auto answer = promise.get_future();
    post(
        [&] {
          if constexpr (std::is_void_v<R>) {
            work();
            promise.set_value();
          } else {
            promise.set_value(work());
          }
        },
        G_PRIORITY_HIGH);
    return answer.get();
  }

  // The clock of the kept large replies.
  static int64_t reply_clock_ms() { return g_get_monotonic_time() / 1000; }

  View* find(std::string_view label) {
    auto it = views.find(label);
    return it == views.end() ? nullptr : it->second.get();
  }

  // windows.cpp
  View* create_view(const WindowSpec& spec);
  // A window joins the application once it is registered (views built before).
  void join_application(View& view);
  void apply_policy(View& view);
  void set_policy(ActivationPolicy next);
  void destroy_view(View* view);
  void carry_out(WindowIntent intent, std::function<void(Outcome)> done);
  void load_page(View& view);
  // An overlay takes the keyboard again (the compositor's, for a layer), or
  // lets it go to the other overlay still up.
  void take_keyboard(View& view);
  void release_keyboard(View& view);
  // web_process.cpp
  // Reloads the view's page when its process ends, a few times at most.
  void watch_page_process(View& view);
  // desktop.cpp
  // The tray menu's keys (Ctrl+Q) work in the main window too.
  void take_menu_keys();
  // Blocking overlays on screen take the keyboard back (the tray's own
  // menu, which had it, has closed).
  void hold_keyboard_again();
  // bridge.cpp
  void install_bridge(View& view);
  void connect_navigation(View& view);
  void deliver(View& view, const std::string& event, const std::string& payload_json);
  bool own_page(View& view);
  // schemes.cpp
  void register_schemes();
  // gtk_shell.cpp
  // The web context with the program's schemes, made with the first view (at
  // build under automation): a start that shows nothing starts no WebKit.
  void open_web_context();
  void ready_event();
  // Ends the loop before the program has started; run answers 1.
  void fail_start(std::string why);
  void request_exit(std::optional<int> code);
};

// The blocking overlays (limit, pomodoro), as opposed to the program's windows.
bool is_overlay(const View& view);

// GTK started on X11 whenever an X display answers (XWayland in a Wayland
// session), saying once in the log what goes unrecorded without one; false
// when no display opens at all.
bool open_display();

// The highest priority work is posted to the main loop at (under Wayland,
// the priority of the toolkit's own events).
extern std::atomic<int> post_priority_floor;

// "window not found: <label>", the one text of an operation on a missing window.
std::string missing_window(std::string_view label);

// A PNG image decoded (a new reference), or nothing with the decoder's text.
GdkPixbuf* decode_png(std::string_view bytes, std::string& error);

// Shared by the desktop services (desktop.cpp):
// "the <name> plug-in is not registered".
std::string plugin_missing(const char* name);
// "<Control><Shift>O" for GTK and keybinder.
std::string accelerator_of(const Shortcut& shortcut);
// A private folder of this login session for the images the desktop reads.
std::string session_folder(const GtkShell::Impl& impl);
// The error's text (freeing it), or `fallback` without one.
std::string take_error(GError* error, const char* fallback);

}  // namespace tamrix::shell::gtk

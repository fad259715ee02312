#include "platform/linux/x_display.h"

#include <poll.h>

#include "support/log.h"

namespace tamrix::platform::linux {

constexpr std::string_view kTarget = "tamrix_lib::platform::linux::display";

// The process-wide handler state. `mutex` guards the map only and is never
// held across an Xlib call, since Xlib calls the handlers from inside its own.
struct XDisplayRegistry {
  std::mutex mutex;
  std::unordered_map<Display*, XDisplay*> displays;
  std::mutex install_mutex;
  XErrorHandler default_error = nullptr;
  XIOErrorHandler default_io = nullptr;
  std::atomic<XErrorHandler> previous_error{nullptr};  // someone else's, never Xlib's default
  std::atomic<XIOErrorHandler> previous_io{nullptr};
  std::atomic<bool> lost_logged{false};

  static XDisplayRegistry& get() {
    static XDisplayRegistry registry;
    return registry;
  }

  static int on_error(Display* display, XErrorEvent* event);
  static int on_io_error(Display* display);
  static void on_io_exit(Display*, void*) {}

  // Puts our handlers in front of whatever is installed now. A toolkit that
  // opened its display since keeps its own handling for its own display.
  void install() {
    std::lock_guard lock(install_mutex);
    if (!default_error) {
      XErrorHandler current = XSetErrorHandler(nullptr);
      default_error = XSetErrorHandler(&on_error);
      previous_error = current == default_error ? nullptr : current;
      XIOErrorHandler current_io = XSetIOErrorHandler(nullptr);
      default_io = XSetIOErrorHandler(&on_io_error);
      previous_io = current_io == default_io ? nullptr : current_io;
      return;
    }
    if (XErrorHandler current = XSetErrorHandler(&on_error); current != &on_error)
      previous_error = current == default_error ? nullptr : current;
    if (XIOErrorHandler current = XSetIOErrorHandler(&on_io_error); current != &on_io_error)
      previous_io = current == default_io ? nullptr : current;
  }
};

int XDisplayRegistry::on_error(Display* display, XErrorEvent* event) {
  auto& self = get();
  {
    std::lock_guard lock(self.mutex);
    if (auto it = self.displays.find(display); it != self.displays.end()) {
      it->second->errors_.fetch_add(1);
      // A window that vanished between an event and the query: expected,
      // the caller sees the failed status and skips it.
      log::debug(kTarget, "X error {} (request {}.{}) on resource {:#x}", static_cast<int>(event->error_code),
                 static_cast<int>(event->request_code), static_cast<int>(event->minor_code), event->resourceid);
      return 0;
    }
  }
  // A handler installed after ours may pass errors back to us: forward once.
  thread_local bool forwarding = false;
  if (XErrorHandler forward = self.previous_error; forward && !forwarding) {
    forwarding = true;
    const int result = forward(display, event);
    forwarding = false;
    return result;
  }
  log::warn(kTarget, "X error {} (request {}.{}) on another connection", static_cast<int>(event->error_code),
            static_cast<int>(event->request_code), static_cast<int>(event->minor_code));
  return 0;
}

int XDisplayRegistry::on_io_error(Display* display) {
  auto& self = get();
  {
    std::lock_guard lock(self.mutex);
    if (auto it = self.displays.find(display); it != self.displays.end()) {
      it->second->lost_.store(true);
      if (!self.lost_logged.exchange(true))
        log::warn(kTarget, "Lost the connection to the X display; capture goes on without it");
      return 0;
    }
  }
  thread_local bool forwarding = false;
  XIOErrorHandler forward = self.previous_io;
  if (!forward || forwarding) return 0;
  forwarding = true;
  const int result = forward(display);
  forwarding = false;
  return result;
}

XDisplay::XDisplay(Display* display) : display_(display), root_(DefaultRootWindow(display)) {}

std::unique_ptr<XDisplay> XDisplay::open(const char* name) {
  static std::once_flag threads_once;
  std::call_once(threads_once, [] { XInitThreads(); });
  auto& registry = XDisplayRegistry::get();
  registry.install();
  Display* display = XOpenDisplay(name);
  if (!display) return nullptr;
  // Without this Xlib exits the process after a lost connection.
  XSetIOErrorExitHandler(display, &XDisplayRegistry::on_io_exit, nullptr);
  std::unique_ptr<XDisplay> out(new XDisplay(display));
  std::lock_guard lock(registry.mutex);
  registry.displays[display] = out.get();
  return out;
}

XDisplay::~XDisplay() {
  auto& registry = XDisplayRegistry::get();
  {
    std::lock_guard lock(registry.mutex);
    registry.displays.erase(display_);
  }
  // A lost connection stays locked by the thread that hit the loss; closing
  // it from here could wait for ever, so it is left as it is.
  if (!lost_) XCloseDisplay(display_);
}

Atom XDisplay::atom(const char* name) {
  std::lock_guard lock(atoms_mutex_);
  auto it = atoms_.find(name);
  if (it != atoms_.end()) return it->second;
  const Atom atom = XInternAtom(display_, name, False);
  if (!lost_) atoms_.emplace(name, atom);
  return atom;
}

bool XDisplay::sync() {
  if (lost_) return false;
  XSync(display_, False);
  return !lost_;
}

bool display_was_lost() { return XDisplayRegistry::get().lost_logged.load(); }

void reassert_error_handlers() { XDisplayRegistry::get().install(); }

void wait_for_input(const XDisplay& x, int wake_fd, int timeout_ms) {
  pollfd fds[2] = {{x.fd(), POLLIN, 0}, {wake_fd, POLLIN, 0}};
  poll(fds, wake_fd >= 0 ? 2 : 1, timeout_ms);
}

}  // namespace tamrix::platform::linux

#include "platform/linux/input_counter.h"

#include <X11/extensions/XInput2.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <memory>
#include <system_error>

#include "platform/linux/x_display.h"
#include "support/log.h"

namespace tamrix::platform::linux {
namespace {

constexpr std::string_view kTarget = "tamrix_lib::platform::linux::input_tap";
constexpr int kSliceMs = 500;
constexpr int kReconnectMs = 2000;

bool is_wheel(int button) { return button >= 4 && button <= 7; }

// The XInput opcode once the raw presses of the master devices are
// selected on the root. Slave devices would report every press a second
// time through their master.
std::optional<int> select_raw_presses(XDisplay& x) {
  int opcode = 0, first_event = 0, first_error = 0;
  if (!XQueryExtension(x.get(), "XInputExtension", &opcode, &first_event, &first_error)) return std::nullopt;
  int major = 2, minor = 2;
  if (XIQueryVersion(x.get(), &major, &minor) != Success || major < 2) return std::nullopt;
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawKeyPress);
  XISetMask(bits, XI_RawButtonPress);
  XIEventMask mask{XIAllMasterDevices, sizeof(bits), bits};
  XISelectEvents(x.get(), x.root(), &mask, 1);
  if (!x.sync() || x.error_count() > 0) return std::nullopt;
  return opcode;
}

}  // namespace

InputCounter::~InputCounter() { stop(); }

std::optional<std::string> InputCounter::start(const char* display_name) {
  std::lock_guard lock(mutex_);
  if (running_) return std::nullopt;
  if (thread_.joinable()) thread_.join();
  std::shared_ptr<XDisplay> x = XDisplay::open(display_name);
  if (!x) return "No X11 display for input counting";
  const auto opcode = select_raw_presses(*x);
  if (!opcode) return "XInput2 is not available on the X display";
  if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return "Failed to start input counting: no pipe";

  stopping_ = false;
  running_ = true;
  const std::string name = display_name ? display_name : "";
  try {
    thread_ = std::thread([this, x, xi = *opcode, name]() mutable { run(std::move(x), xi, name); });
  } catch (const std::system_error& e) {
    running_ = false;
    close_wake();
    return std::string("Failed to start the input counting thread: ") + e.what();
  }
  return std::nullopt;
}

void InputCounter::run(std::shared_ptr<XDisplay> x, int xi, const std::string& display_name) {
  log::info(kTarget, "Input tap thread started");
  log::info(kTarget, "Input tap running - monitoring keystrokes, clicks, and scrolls");
  while (!stopping_) {
    count_until_lost(*x, xi);
    if (stopping_) break;
    // The connection died: try a new one now and then, for as long as the
    // counter is wanted.
    x.reset();
    pollfd fd{wake_[0], POLLIN, 0};
    poll(&fd, 1, kReconnectMs);
    if (stopping_) break;
    x = XDisplay::open(display_name.empty() ? nullptr : display_name.c_str());
    std::optional<int> opcode = x ? select_raw_presses(*x) : std::nullopt;
    if (!opcode) {
      x.reset();
      continue;
    }
    xi = *opcode;
    log::info(kTarget, "Input counting resumed on a new display connection");
  }
  log::info(kTarget, "Input tap thread exiting");
  running_ = false;
  log::info(kTarget, "Input tap thread ended");
}

void InputCounter::count_until_lost(XDisplay& x, int xi) {
  Display* d = x.get();
  while (!stopping_ && !x.lost()) {
    while (!stopping_ && !x.lost() && XPending(d) > 0) {
      XEvent event;
      XNextEvent(d, &event);
      XGenericEventCookie* cookie = &event.xcookie;
      if (cookie->type != GenericEvent || cookie->extension != xi || !XGetEventData(d, cookie)) continue;
      if (cookie->evtype == XI_RawKeyPress) {
        keystrokes_.fetch_add(1);
      } else if (cookie->evtype == XI_RawButtonPress) {
        const int button = static_cast<XIRawEvent*>(cookie->data)->detail;
        (is_wheel(button) ? scrolls_ : clicks_).fetch_add(1);
      }
      XFreeEventData(d, cookie);
    }
    if (stopping_ || x.lost()) break;
    wait_for_input(x, wake_[0], kSliceMs);
  }
}

void InputCounter::close_wake() {
  for (int& fd : wake_) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

void InputCounter::stop() {
  std::lock_guard lock(mutex_);
  if (!thread_.joinable()) return;
  stopping_ = true;
  [[maybe_unused]] auto written = write(wake_[1], "x", 1);
  thread_.join();
  close_wake();
  running_ = false;
}

void InputCounter::reset() {
  keystrokes_ = 0;
  clicks_ = 0;
  scrolls_ = 0;
}

}  // namespace tamrix::platform::linux

#include "platform/linux/input_counter.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <bitset>
#include <chrono>
#include <memory>
#include <system_error>

#include "platform/key_presses.h"
#include "platform/linux/key_record.h"
#include "platform/linux/x_display.h"
#include "support/log.h"
#include "support/thread_name.h"

namespace tamrix::platform::linux {
namespace {

constexpr std::string_view kTarget = "tamrix_lib::platform::linux::input_tap";
constexpr int kSliceMs = 500;
constexpr int kReconnectMs = 2000;

bool is_wheel(int button) { return button >= 4 && button <= 7; }

int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// What the server does with the keyboard's keys: which are modifiers, which
// repeat when held, and how fast. Read again when the server says it changed.
struct Keyboard {
  std::bitset<256> modifiers, repeating;
  KeyRepeat repeat;
  int xkb_event = -1;  // first XKB event code; -1 without XKB

  void read(Display* d) {
    modifiers = modifier_keys(d);
    if (!read_xkb_controls(d)) read_core_controls(d);
  }

  // The repeat as the server runs it: its RepeatKeys control, the keys it
  // repeats, its delay and interval.
  bool read_xkb_controls(Display* d) {
    if (xkb_event < 0) return false;
    XkbDescPtr desc = XkbAllocKeyboard();
    if (!desc) return false;
    const bool read = XkbGetControls(d, XkbRepeatKeysMask | XkbPerKeyRepeatMask | XkbControlsEnabledMask, desc) ==
                          Success &&
                      desc->ctrls;
    if (read) {
      const XkbControlsRec& c = *desc->ctrls;
      repeat.enabled = (c.enabled_ctrls & XkbRepeatKeysMask) != 0;
      repeat.delay_ms = c.repeat_delay;
      repeat.interval_ms = c.repeat_interval;
      repeating.reset();
      for (int key = 0; key < 256; ++key)
        if (c.per_key_repeat[key / 8] & (1 << (key % 8))) repeating.set(key);
    }
    XkbFreeKeyboard(desc, 0, True);
    return read;
  }

  void read_core_controls(Display* d) {
    XKeyboardState state;
    XGetKeyboardControl(d, &state);
    repeat.enabled = state.global_auto_repeat == AutoRepeatModeOn;
    repeating.reset();
    for (int key = 0; key < 256; ++key)
      if (state.auto_repeats[key / 8] & (1 << (key % 8))) repeating.set(key);
  }

  void listen(Display* d) {
    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(d, &opcode, &xkb_event, &error, &major, &minor)) return;
    XkbSelectEvents(d, XkbUseCoreKbd, XkbControlsNotifyMask, XkbControlsNotifyMask);
  }
};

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
  XISetMask(bits, XI_RawKeyRelease);
  XISetMask(bits, XI_RawButtonPress);
  XIEventMask mask{XIAllMasterDevices, sizeof(bits), bits};
  XISelectEvents(x.get(), x.root(), &mask, 1);
  if (!x.sync() || x.error_count() > 0) return std::nullopt;
  return opcode;
}

}  // namespace

InputCounter::InputCounter(bool use_record) : use_record_(use_record) {}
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
  open_record(display_name);

  stopping_ = false;
  running_ = true;
  const std::string name = display_name ? display_name : "";
  try {
    thread_ = std::thread([this, x, xi = *opcode, name]() mutable { run(std::move(x), xi, name); });
  } catch (const std::system_error& e) {
    running_ = false;
    close_wake();
    record_.reset();
    return std::string("Failed to start the input counting thread: ") + e.what();
  }
  return std::nullopt;
}

void InputCounter::run(std::shared_ptr<XDisplay> x, int xi, const std::string& display_name) {
  support::name_this_thread("input counter");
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
    open_record(display_name.empty() ? nullptr : display_name.c_str());
    log::info(kTarget, "Input counting resumed on a new display connection");
  }
  log::info(kTarget, "Input tap thread exiting");
  running_ = false;
  log::info(kTarget, "Input tap thread ended");
}

void InputCounter::count_until_lost(XDisplay& x, int xi) {
  Display* d = x.get();
  Keyboard keyboard;
  keyboard.listen(d);
  keyboard.read(d);
  KeyPressCounter keys;
  ServerTime server;
  keys.set_repeat(keyboard.repeat, 0);
  while (!stopping_ && !x.lost()) {
    const uint64_t before = sum();
    while (!stopping_ && !x.lost() && XPending(d) > 0) {
      XEvent event;
      XNextEvent(d, &event);
      if (event.type == MappingNotify || (keyboard.xkb_event >= 0 && event.type == keyboard.xkb_event)) {
        if (event.type == MappingNotify) XRefreshKeyboardMapping(&event.xmapping);
        keyboard.read(d);
        const auto at = server.now(now_ms());
        keystrokes_.fetch_add(keys.set_repeat(keyboard.repeat, at.value_or(0)));
        continue;
      }
      XGenericEventCookie* cookie = &event.xcookie;
      if (cookie->type != GenericEvent || cookie->extension != xi || !XGetEventData(d, cookie)) continue;
      const auto* raw = static_cast<XIRawEvent*>(cookie->data);
      const int detail = raw->detail;
      const bool known = detail >= 0 && detail < 256;
      const int64_t at = server.stamp(static_cast<uint32_t>(raw->time), now_ms());
      const bool keys_here = !record_ || !record_->live();
      if (cookie->evtype == XI_RawKeyPress && keys_here) {
        keystrokes_.fetch_add(keys.press(detail, known && keyboard.modifiers.test(detail),
                                         known && keyboard.repeating.test(detail), at));
      } else if (cookie->evtype == XI_RawKeyRelease && keys_here) {
        keystrokes_.fetch_add(keys.release(detail, at));
      } else if (cookie->evtype == XI_RawButtonPress) {
        (is_wheel(detail) ? scrolls_ : clicks_).fetch_add(1);
      }
      XFreeEventData(d, cookie);
    }
    // A held key's repeats count while it is held, not only at its release.
    if (const auto at = server.now(now_ms())) keystrokes_.fetch_add(keys.advance(*at));
    if (sum() != before) tell_count();
    if (stopping_ || x.lost()) break;
    // Only a held key needs counting between events; otherwise the next
    // event or the stop wakes the thread.
    wait_for_input(x, wake_[0], keys.holding() ? kSliceMs : -1);
  }
}

// Raw events carry no repeats: only the server's record of what it
// delivered counts a held key exactly.
void InputCounter::open_record(const char* display_name) {
  record_ = use_record_ ? KeyRecord::open(display_name, [this] {
    keystrokes_.fetch_add(1);
    tell_count();
  }) : nullptr;
  if (record_) log::info(kTarget, "Key presses from the X server's record of the keys it delivered");
  else log::info(kTarget, "Key presses from raw key events, held keys from the X server's repeat settings");
}

void InputCounter::on_next_count(std::function<void()> counted) {
  std::lock_guard lock(counted_mutex_);
  counted_ = std::move(counted);
  counted_wanted_ = static_cast<bool>(counted_);
}

void InputCounter::tell_count() {
  // Most counts come with nobody waiting for them: no lock then.
  if (!counted_wanted_.exchange(false)) return;
  std::function<void()> counted;
  {
    std::lock_guard lock(counted_mutex_);
    counted.swap(counted_);
  }
  if (counted) counted();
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
  record_.reset();
  running_ = false;
}

void InputCounter::reset() {
  keystrokes_ = 0;
  clicks_ = 0;
  scrolls_ = 0;
}

}  // namespace tamrix::platform::linux

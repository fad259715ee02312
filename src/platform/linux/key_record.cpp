#include "platform/linux/key_record.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/linux/x_display.h"
#include "support/log.h"
#include "support/thread_name.h"

namespace tamrix::platform::linux {
namespace {

constexpr std::string_view kTarget = "tamrix_lib::platform::linux::input_tap";
// The server answers an enable or a disable at once; longer means it will not.
constexpr auto kAnswerWait = std::chrono::seconds(2);

// Reads what the server sent on `x` until `done` or the wait runs out.
template <typename Done>
bool read_until(XDisplay& x, Done done) {
  const auto until = std::chrono::steady_clock::now() + kAnswerWait;
  while (!done() && !x.lost() && x.error_count() == 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{x.fd(), POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
    XRecordProcessReplies(x.get());
  }
  return done();
}

}  // namespace

std::bitset<256> modifier_keys(Display* d) {
  std::bitset<256> keys;
  if (XModifierKeymap* map = XGetModifierMapping(d)) {
    for (int i = 0; i < 8 * map->max_keypermod; ++i)
      if (map->modifiermap[i] != 0) keys.set(map->modifiermap[i]);
    XFreeModifiermap(map);
  }
  return keys;
}

std::unique_ptr<KeyRecord> KeyRecord::open(const char* display_name, std::function<void()> pressed) {
  auto control = XDisplay::open(display_name);
  if (!control) return nullptr;
  // Asked first, as Xlib complains on stderr of an extension it misses.
  int opcode = 0, first_event = 0, first_error = 0, major = 0, minor = 0;
  if (!XQueryExtension(control->get(), "RECORD", &opcode, &first_event, &first_error) ||
      !XRecordQueryVersion(control->get(), &major, &minor))
    return nullptr;
  auto data = XDisplay::open(display_name);
  if (!data) return nullptr;
  std::unique_ptr<KeyRecord> record(new KeyRecord(std::move(control), std::move(data), std::move(pressed)));
  if (!record->enable()) return nullptr;
  record->thread_ = std::thread([self = record.get()] {
    support::name_this_thread("key record");
    self->run();
  });
  return record;
}

KeyRecord::KeyRecord(std::unique_ptr<XDisplay> control, std::unique_ptr<XDisplay> data, std::function<void()> pressed)
    : control_(std::move(control)), data_(std::move(data)), pressed_(std::move(pressed)) {}

// Core key presses of the master keyboard only: the extension's own device
// events come once per device, master and slave, and would count twice.
bool KeyRecord::enable() {
  Display* control = control_->get();
  XRecordRange* range = XRecordAllocRange();
  if (!range) return false;
  range->device_events.first = KeyPress;
  range->device_events.last = KeyPress;
  XRecordClientSpec clients = XRecordAllClients;
  context_ = XRecordCreateContext(control, 0, &clients, 1, &range, 1);
  XFree(range);
  modifiers_ = modifier_keys(control);
  if (!context_ || !control_->sync() || control_->error_count() > 0) return false;
  if (pipe2(stop_, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  // The data connection answers nothing else while the record runs, so a
  // refusal shows only as an error in place of the record's first reply.
  if (!XRecordEnableContextAsync(data_->get(), context_, &KeyRecord::on_data, reinterpret_cast<XPointer>(this)))
    return false;
  XFlush(data_->get());
  return read_until(*data_, [this] { return started_; });
}

void KeyRecord::on_data(XPointer closure, XRecordInterceptData* data) {
  auto* self = reinterpret_cast<KeyRecord*>(closure);
  if (data->category == XRecordStartOfData) self->started_ = true;
  if (data->category == XRecordEndOfData) self->ended_ = true;
  // An event as on the wire: its type, then the key code.
  if (data->category == XRecordFromServer && data->data_len > 0 && (data->data[0] & 0x7f) == KeyPress &&
      !self->modifiers_.test(data->data[1]))
    self->pressed_();
  XRecordFreeData(data);
}

void KeyRecord::run() {
  Display* control = control_->get();
  for (;;) {
    pollfd fds[3] = {{data_->fd(), POLLIN, 0}, {control_->fd(), POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (poll(fds, 3, -1) < 0 && errno != EINTR) break;
    if (fds[2].revents) return;
    XRecordProcessReplies(data_->get());
    // Every client hears of a new keyboard mapping, and with it maybe other modifiers.
    while (!control_->lost() && XPending(control) > 0) {
      XEvent event;
      XNextEvent(control, &event);
      if (event.type != MappingNotify) continue;
      XRefreshKeyboardMapping(&event.xmapping);
      modifiers_ = modifier_keys(control);
    }
    if (data_->lost() || control_->lost() || data_->error_count() > 0) break;
  }
  live_ = false;
  log::warn(kTarget, "The X server's record of key presses ended: key presses are counted from raw events");
}

KeyRecord::~KeyRecord() {
  if (thread_.joinable()) {
    [[maybe_unused]] auto written = write(stop_[1], "x", 1);
    thread_.join();
  }
  if (context_ && !control_->lost()) {
    XRecordDisableContext(control_->get(), context_);
    control_->sync();
    // The record's last reply hands the data connection back; closing it
    // before would leave that reply's handler behind.
    if (started_) read_until(*data_, [this] { return ended_; });
    XRecordFreeContext(control_->get(), context_);
    control_->sync();
  }
  for (int fd : stop_)
    if (fd >= 0) close(fd);
}

}  // namespace tamrix::platform::linux

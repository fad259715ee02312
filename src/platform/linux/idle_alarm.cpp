#include "platform/linux/idle_alarm.h"

#include <X11/Xlib.h>
#include <X11/extensions/sync.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/linux/x_display.h"
#include "support/log.h"
#include "support/thread_name.h"

namespace tamrix::platform::linux {
namespace {

constexpr std::string_view kTarget = "tamrix_lib::platform::linux::idle";

XSyncValue value_of(int64_t ms) {
  XSyncValue value;
  XSyncIntsToValue(&value, static_cast<unsigned int>(ms & 0xffffffff), static_cast<int>(ms >> 32));
  return value;
}

}  // namespace

struct IdleAlarm::Server {
  int event_base = 0;
  XSyncCounter idle = None;
  XSyncAlarm reached = None, ended = None;
};

std::unique_ptr<IdleAlarm> IdleAlarm::open(const char* display_name) {
  auto x = XDisplay::open(display_name);
  if (!x) return nullptr;
  auto server = std::make_unique<Server>();
  int error_base = 0, major = 0, minor = 0;
  if (!XSyncQueryExtension(x->get(), &server->event_base, &error_base) || !XSyncInitialize(x->get(), &major, &minor))
    return nullptr;
  int count = 0;
  XSyncSystemCounter* counters = XSyncListSystemCounters(x->get(), &count);
  for (int i = 0; i < count; ++i)
    if (std::strcmp(counters[i].name, "IDLETIME") == 0) server->idle = counters[i].counter;
  if (counters) XSyncFreeSystemCounterList(counters);
  if (server->idle == None) return nullptr;
  int stop[2];
  if (pipe2(stop, O_CLOEXEC | O_NONBLOCK) != 0) return nullptr;
  return std::unique_ptr<IdleAlarm>(new IdleAlarm(std::move(x), std::move(server), stop[0], stop[1]));
}

IdleAlarm::IdleAlarm(std::unique_ptr<XDisplay> x, std::unique_ptr<Server> server, int stop_read, int stop_write)
    : x_(std::move(x)), server_(std::move(server)), stop_read_(stop_read), stop_write_(stop_write) {
  thread_ = std::thread([this] {
    support::name_this_thread("idle alarm");
    run();
  });
}

IdleAlarm::~IdleAlarm() {
  [[maybe_unused]] auto written = write(stop_write_, "x", 1);
  thread_.join();
  close(stop_read_);
  close(stop_write_);
}

void IdleAlarm::watch(int64_t threshold_ms, std::function<void()> changed) {
  std::lock_guard lock(mutex_);
  changed_ = std::move(changed);
  set_alarms(threshold_ms);
}

void IdleAlarm::set_alarms(int64_t threshold_ms) {
  if (x_->lost()) return;
  Display* d = x_->get();
  const auto alarm = [&](XSyncAlarm& id, XSyncTestType test, int64_t at) {
    XSyncAlarmAttributes attributes{};
    attributes.trigger.counter = server_->idle;
    attributes.trigger.value_type = XSyncAbsolute;
    attributes.trigger.test_type = test;
    attributes.trigger.wait_value = value_of(at);
    XSyncIntToValue(&attributes.delta, 0);
    attributes.events = True;
    const unsigned long mask =
        XSyncCACounter | XSyncCAValueType | XSyncCATestType | XSyncCAValue | XSyncCADelta | XSyncCAEvents;
    if (id == None) id = XSyncCreateAlarm(d, mask, &attributes);
    else XSyncChangeAlarm(d, id, mask, &attributes);
  };
  // The counter climbs past the threshold once per idle time, and falls
  // below it at the first input after.
  alarm(server_->reached, XSyncPositiveTransition, threshold_ms);
  alarm(server_->ended, XSyncNegativeTransition, threshold_ms - 1);
  XFlush(d);
}

void IdleAlarm::run() {
  Display* d = x_->get();
  for (;;) {
    pollfd fds[2] = {{x_->fd(), POLLIN, 0}, {stop_read_, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
    if (fds[1].revents) return;
    if (x_->lost() || (fds[0].revents & (POLLERR | POLLHUP))) {
      log::warn(kTarget, "The X server's idle alarms stopped: the connection was lost");
      return;
    }
    bool fired = false;
    {
      std::lock_guard lock(mutex_);
      while (XPending(d) > 0) {
        XEvent event;
        XNextEvent(d, &event);
        if (event.type == server_->event_base + XSyncAlarmNotify) fired = true;
      }
    }
    if (fired) {
      std::function<void()> changed;
      {
        std::lock_guard lock(mutex_);
        changed = changed_;
      }
      if (changed) changed();
    }
  }
}

}  // namespace tamrix::platform::linux

#include "event_loops/focus_events.h"

#include <cmath>

#include <fmt/format.h>

#include "support/clock.h"
#include "support/thread_name.h"

namespace tamrix::event_loops {
namespace {

// A float the way a debug print shows it: always with a fraction.
std::string debug_float(double v) {
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e16) return fmt::format("{:.1f}", v);
  return fmt::format("{}", v);
}

}  // namespace

std::string_view kind_name(FocusEventKind kind) {
  switch (kind) {
    case FocusEventKind::AppSwitch: return "AppSwitch";
    case FocusEventKind::WindowSwitch: return "WindowSwitch";
    case FocusEventKind::TitleChanged: return "TitleChanged";
    case FocusEventKind::UrlChanged: return "UrlChanged";
    case FocusEventKind::NothingInFront: return "NothingInFront";
  }
  return "AppSwitch";
}

std::string debug_bounds(const std::optional<ViewportBounds>& b) {
  if (!b) return "None";
  return fmt::format("Some(ViewportBounds {{ x: {}, y: {}, width: {}, height: {} }})", debug_float(b->x),
                     debug_float(b->y), debug_float(b->width), debug_float(b->height));
}

bool ObserverSenderSlot::fill(Sender<FocusEvent> sender) {
  std::lock_guard lock(mutex_);
  if (sender_) return false;
  sender_.emplace(std::move(sender));
  return true;
}

void ObserverSenderSlot::send(FocusEvent event) {
  // Threads stamp and send apart: one stamped a moment before another may
  // still be sent after it, and rows would then open inside the rows before
  // them. The queue's order is the order of the moments. A larger step back
  // is the clock's own and is kept.
  constexpr int64_t kRacedMs = 1000;
  std::lock_guard lock(mutex_);
  // What waits in the queues behind a slow step keeps its own moment.
  if (event.at_ms == 0) event.at_ms = support::clock().now_ms();
  if (event.at_ms < last_sent_ms_ && last_sent_ms_ - event.at_ms <= kRacedMs) event.at_ms = last_sent_ms_;
  last_sent_ms_ = event.at_ms;
  if (sender_) sender_->try_send(std::move(event));
}

size_t ObserverSenderSlot::queued() {
  std::lock_guard lock(mutex_);
  return sender_ ? sender_->queued() : 0;
}

void run_forwarding_thread(Receiver<FocusEvent> from, Sender<FocusEvent> to) {
  support::name_this_thread("focus forward");
  from.relay_to(to);
}

}  // namespace tamrix::event_loops

#pragma once
// What the observers report: one FocusEvent per change, carried to the focus
// observer thread through two bounded queues of 1000 joined by the
// forwarding thread. Observers never wait: an event offered to a full first
// queue is dropped. Together the queues absorb 2001 events (1000 in each and
// one held by the forwarding thread) without loss, in the order offered.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "event_loops/channel.h"

namespace tamrix::event_loops {

inline constexpr size_t kQueueCapacity = 1000;

// NothingInFront: the desktop has no application in front (every window
// closed or minimised, the bare desktop focused); it carries no application.
enum class FocusEventKind : uint8_t {
  AppSwitch = 0,
  WindowSwitch = 1,
  TitleChanged = 2,
  UrlChanged = 3,
  NothingInFront = 4,
};

// "AppSwitch", "WindowSwitch", "TitleChanged", "UrlChanged", "NothingInFront".
std::string_view kind_name(FocusEventKind kind);

// A browser window's page area below its toolbars, in screen points.
struct ViewportBounds {
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ViewportBounds&) const = default;
};

// "Some(ViewportBounds { x: 0.0, y: 85.0, width: 1440.0, height: 815.0 })" or "None".
std::string debug_bounds(const std::optional<ViewportBounds>& bounds);

struct FocusEvent {
  FocusEventKind kind = FocusEventKind::AppSwitch;
  uint32_t pid = 0;
  std::string bundle_id;
  std::string app_name;
  std::optional<std::string> window_title;
  std::optional<std::string> url;  // browsers only
  std::optional<ViewportBounds> viewport_bounds;  // browsers only
  // A browser's AppSwitch sent before its address was read: the address
  // follows in an event of its own, so the title stands for nothing.
  bool url_pending = false;
  int64_t at_ms = 0;  // ms since the epoch when the change happened; 0: when handled
  // The desktop's idle time when the front changed (AppSwitch; unset where unread).
  std::optional<int64_t> idle_ms;
};

// Where observers send: empty until capture start-up fills it; the first
// sender given stays for good.
class ObserverSenderSlot {
 public:
  // false when the slot already held a sender (this one is dropped).
  bool fill(Sender<FocusEvent> sender);
  // The sending rule: offered without waiting; dropped silently when the
  // slot is empty, the queue full or its receiver gone. An event without
  // its moment gets the moment it is sent; one dated a little before the
  // event sent last takes that event's moment.
  void send(FocusEvent event);
  // Events waiting in the first queue (0 while the slot is empty).
  size_t queued();

 private:
  std::mutex mutex_;
  std::optional<Sender<FocusEvent>> sender_;
  int64_t last_sent_ms_ = 0;
};

// Moves each event to the second queue, waiting while it is full; an event
// the closed second queue refuses is dropped. Ends when the first queue
// closes. While it holds no event and the first queue is empty, an event sent
// goes straight to the second queue, without waking this thread.
void run_forwarding_thread(Receiver<FocusEvent> from, Sender<FocusEvent> to);

}  // namespace tamrix::event_loops

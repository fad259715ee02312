#pragma once
// One connection to the X server. Every thread of the layer that waits for
// events owns one; the queries share one behind a mutex.
//
// X errors never end the process: Xlib's default handlers exit on any
// error, so the first open installs handlers that note errors on the
// layer's connections (the caller sees a failed status and skips the
// window) and pass others to the handler installed before. A lost server
// marks the connection lost and is logged once per process.
#include <X11/Xlib.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tamrix::platform::linux {

class XDisplay {
 public:
  // Connects to `name`, or to $DISPLAY when null; nothing when no X server
  // answers (no DISPLAY, a Wayland session without X, a dead server).
  static std::unique_ptr<XDisplay> open(const char* name = nullptr);
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  Display* get() const { return display_; }
  Window root() const { return root_; }
  int fd() const { return ConnectionNumber(display_); }

  // Interned once per connection.
  Atom atom(const char* name);

  // True once the server has gone away; the connection is then useless.
  bool lost() const { return lost_.load(); }
  // Round trip to the server; false when the connection is lost.
  bool sync();
  // Errors the server reported on this connection so far.
  unsigned long error_count() const { return errors_.load(); }

 private:
  explicit XDisplay(Display* display);
  friend struct XDisplayRegistry;

  Display* display_;
  Window root_;
  std::atomic<bool> lost_{false};
  std::atomic<unsigned long> errors_{0};
  std::mutex atoms_mutex_;
  std::unordered_map<std::string, Atom> atoms_;
};

// True once any connection of the layer lost its server.
bool display_was_lost();

// Puts the layer's handlers back in front if something replaced them since
// (GTK does when it opens its display, and its handler for a lost
// connection ends the process). Cheap; called on every wait for changes.
void reassert_error_handlers();

// Waits up to `timeout_ms` for the server to send something or for
// `wake_fd` to become readable, whichever comes first.
void wait_for_input(const XDisplay& x, int wake_fd, int timeout_ms);

}  // namespace tamrix::platform::linux

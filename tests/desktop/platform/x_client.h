#pragma once
// A test's own X client: creates top-level windows that pose as other
// programs' (class, process id, title, type), plays the window manager's
// part in the root properties, and sends input through XTest.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/eventually.h"

namespace tamrix::testkit {

struct WindowSpec {
  std::string instance;
  std::string klass;
  uint32_t pid = 0;                 // 0: no _NET_WM_PID
  std::optional<std::string> title;  // _NET_WM_NAME as UTF8_STRING
  std::optional<std::string> type;   // e.g. "_NET_WM_WINDOW_TYPE_DOCK"
  int x = 10, y = 20, width = 640, height = 480;
};

class XClient {
 public:
  XClient();  // $DISPLAY; fails the test when it cannot connect
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  Display* display() const { return d_; }
  Window root() const { return root_; }
  Atom atom(const char* name);

  Window create_window(const WindowSpec& spec);
  void destroy_window(Window w);
  void set_title(Window w, const std::string& utf8);  // _NET_WM_NAME, UTF8_STRING
  void set_text_property(Window w, const char* property, const char* type, const std::string& bytes);
  void delete_property(Window w, const char* property);
  void set_cardinals(Window w, const char* property, const std::vector<unsigned long>& values);
  void set_hidden(Window w);

  // Top-level windows that another program made for process `pid`, with
  // their _NET_WM_NAME (empty when unset).
  std::vector<std::pair<Window, std::string>> windows_of(uint32_t pid);

  // The window manager's part.
  void set_active(Window w);  // None clears it
  void set_client_lists(const std::vector<Window>& bottom_to_top);
  void clear_root();

  // XTest input; every call is flushed to the server.
  void press_keys(int count);
  void key(unsigned long keysym, bool down);
  // Presses the key now and has the server release it `hold_ms` later on
  // its own clock, so the hold is exact whatever this process does meanwhile.
  void hold_key(unsigned long keysym, unsigned long hold_ms);
  void click(unsigned int button, int count = 1);
  void sync();

 private:
  Display* d_ = nullptr;
  Window root_ = None;
  std::vector<Window> windows_;
};

// True when a test may use the X server: one is there ($DISPLAY) and no
// window manager runs on it (the tests play that part themselves).
bool have_display();

}  // namespace tamrix::testkit

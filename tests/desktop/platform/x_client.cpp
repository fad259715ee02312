// gtest first: Xlib defines None, Bool and Status as macros.
#include <gtest/gtest.h>

#include "x_client.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "platform/linux/x_display.h"

namespace tamrix::testkit {

XClient::XClient() {
  // The layer's error handlers keep an error on this connection too (a
  // window another program closed meanwhile) from ending the test.
  platform::linux::XDisplay::open();
  d_ = XOpenDisplay(nullptr);
  if (!d_) {
    ADD_FAILURE() << "cannot open the X display";
    std::abort();
  }
  root_ = DefaultRootWindow(d_);
}

XClient::~XClient() {
  for (Window w : windows_) XDestroyWindow(d_, w);
  XSync(d_, False);
  XCloseDisplay(d_);
}

Atom XClient::atom(const char* name) { return XInternAtom(d_, name, False); }

Window XClient::create_window(const WindowSpec& spec) {
  const Window w = XCreateSimpleWindow(d_, root_, spec.x, spec.y, spec.width, spec.height, 0, 0, 0);
  windows_.push_back(w);
  XClassHint hint;
  hint.res_name = const_cast<char*>(spec.instance.c_str());
  hint.res_class = const_cast<char*>(spec.klass.c_str());
  if (!spec.instance.empty() || !spec.klass.empty()) XSetClassHint(d_, w, &hint);
  if (spec.pid) set_cardinals(w, "_NET_WM_PID", {spec.pid});
  if (spec.title) set_title(w, *spec.title);
  if (spec.type) {
    const unsigned long type = atom(spec.type->c_str());
    XChangeProperty(d_, w, atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&type), 1);
  }
  XMapWindow(d_, w);
  XSync(d_, False);
  return w;
}

void XClient::destroy_window(Window w) {
  XDestroyWindow(d_, w);
  windows_.erase(std::remove(windows_.begin(), windows_.end(), w), windows_.end());
  XSync(d_, False);
}

void XClient::set_title(Window w, const std::string& utf8) {
  set_text_property(w, "_NET_WM_NAME", "UTF8_STRING", utf8);
}

void XClient::set_text_property(Window w, const char* property, const char* type, const std::string& bytes) {
  XChangeProperty(d_, w, atom(property), atom(type), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  XSync(d_, False);
}

void XClient::delete_property(Window w, const char* property) {
  XDeleteProperty(d_, w, atom(property));
  XSync(d_, False);
}

void XClient::set_cardinals(Window w, const char* property, const std::vector<unsigned long>& values) {
  XChangeProperty(d_, w, atom(property), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
  XSync(d_, False);
}

void XClient::set_hidden(Window w) {
  const unsigned long hidden = atom("_NET_WM_STATE_HIDDEN");
  XChangeProperty(d_, w, atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&hidden), 1);
  XSync(d_, False);
}

std::vector<std::pair<Window, std::string>> XClient::windows_of(uint32_t pid) {
  std::vector<std::pair<Window, std::string>> out;
  Window root = None, parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d_, root_, &root, &parent, &children, &count)) return out;
  for (unsigned int i = 0; i < count; ++i) {
    auto read = [&](const char* property, Atom type) {
      Atom actual = None;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      std::string bytes;
      if (XGetWindowProperty(d_, children[i], atom(property), 0, 1024, False, type, &actual, &format, &items, &after,
                             &data) == Success && data) {
        bytes.assign(reinterpret_cast<char*>(data), format == 32 ? items * sizeof(long) : items);
        XFree(data);
      }
      return bytes;
    };
    const std::string pid_bytes = read("_NET_WM_PID", XA_CARDINAL);
    if (pid_bytes.size() < sizeof(long) || *reinterpret_cast<const unsigned long*>(pid_bytes.data()) != pid) continue;
    out.emplace_back(children[i], read("_NET_WM_NAME", atom("UTF8_STRING")));
  }
  if (children) XFree(children);
  return out;
}

void XClient::set_active(Window w) {
  const unsigned long value = w;
  XChangeProperty(d_, root_, atom("_NET_ACTIVE_WINDOW"), XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&value), 1);
  XSync(d_, False);
}

void XClient::set_client_lists(const std::vector<Window>& bottom_to_top) {
  std::vector<unsigned long> values(bottom_to_top.begin(), bottom_to_top.end());
  for (const char* list : {"_NET_CLIENT_LIST", "_NET_CLIENT_LIST_STACKING"})
    XChangeProperty(d_, root_, atom(list), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
  XSync(d_, False);
}

void XClient::clear_root() {
  for (const char* p : {"_NET_ACTIVE_WINDOW", "_NET_CLIENT_LIST", "_NET_CLIENT_LIST_STACKING"})
    XDeleteProperty(d_, root_, atom(p));
  XSync(d_, False);
}

void XClient::press_keys(int count) {
  const KeyCode code = XKeysymToKeycode(d_, XK_a);
  for (int i = 0; i < count; ++i) {
    XTestFakeKeyEvent(d_, code, True, CurrentTime);
    XTestFakeKeyEvent(d_, code, False, CurrentTime);
  }
  XSync(d_, False);
}

void XClient::key(unsigned long keysym, bool down) {
  XTestFakeKeyEvent(d_, XKeysymToKeycode(d_, keysym), down ? True : False, CurrentTime);
  XSync(d_, False);
}

void XClient::hold_key(unsigned long keysym, unsigned long hold_ms) {
  const KeyCode code = XKeysymToKeycode(d_, keysym);
  XTestFakeKeyEvent(d_, code, True, CurrentTime);
  XTestFakeKeyEvent(d_, code, False, hold_ms);
  XSync(d_, False);
}

void XClient::click(unsigned int button, int count) {
  for (int i = 0; i < count; ++i) {
    XTestFakeButtonEvent(d_, button, True, CurrentTime);
    XTestFakeButtonEvent(d_, button, False, CurrentTime);
  }
  XSync(d_, False);
}

void XClient::sync() { XSync(d_, False); }

bool have_display() {
  static const bool usable = [] {
    if (!std::getenv("DISPLAY")) return false;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    // A window manager means a real session: the tests would fight it over
    // the root's properties and overwrite the user's.
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                       AnyPropertyType, &type, &format, &items, &after, &data);
    if (data) XFree(data);
    XCloseDisplay(d);
    return type == None;
  }();
  return usable;
}

}  // namespace tamrix::testkit

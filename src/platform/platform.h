#pragma once
// What capture needs of the desktop: who is in front, what their windows say,
// how much the user types and clicks, and how long they have been away.
// The Linux implementation is in platform/linux; tests script a fake.
//
// Every text handed over may come from another program: pass it as read
// (the core replaces invalid UTF-8 and treats it as untrusted). Calls may come
// from any thread unless a comment says otherwise; none may block for long.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tamrix::platform {

struct Application {
  std::string name;       // empty when the desktop gives none
  std::string bundle_id;  // the identity the category, browser and IDE tables use; empty when unknown
  int64_t pid = 0;
  std::optional<std::string> path;
  // The front window as read when the application came to the front, where
  // the desktop layer read it: its title and a handle of the layer's own
  // (0: none; the reads below then look for the focused window of `pid`).
  std::optional<std::string> window_title;
  uint64_t window = 0;
};

// Screen points, origin at the top left of the primary display.
struct Bounds {
  double x = 0, y = 0, width = 0, height = 0;
};

// A direct child of a window's top level, as accessibility reports it. Only
// bars and groups matter: they tell where a browser's page begins.
struct WindowPart {
  enum class Role { Toolbar, TabGroup, Group, Other };
  Role role = Role::Other;
  Bounds bounds;
};

struct WindowLayout {
  Bounds frame;  // the window's position and size
  std::optional<std::vector<WindowPart>> parts;  // absent when the children cannot be read
};

// A change the desktop announces.
struct Change {
  enum class Kind {
    AppActivated,    // `app` came to the front (also this program's own windows)
    SelfActivated,   // this program became active, where the desktop says so apart
    WindowFocused,   // the watched application's focused window changed
    TitleChanged,    // a title of the watched application changed
    AddressChanged,  // a value changed in the watched browser; its address may have
    NothingInFront,  // no application is in front (every window closed or minimised, the bare desktop)
  };
  Kind kind = Kind::AppActivated;
  Application app;                   // AppActivated only
  std::optional<std::string> title;  // WindowFocused, TitleChanged: the changed element's title, when carried
  // When it happened, in ms since the epoch (NothingInFront: when nothing
  // came to the front); 0: when handled.
  int64_t at_ms = 0;
};

struct InputTotals {
  uint64_t keystrokes = 0;
  uint64_t clicks = 0;
  uint64_t scrolls = 0;
};

struct BundleInfo {
  std::string name;
  std::string bundle_id;
};

// What the user must allow before capture sees every window of the desktop
// (GNOME Shell names the window in front only to an extension of its own).
struct DesktopAccess {
  enum class State {
    NotAsked,       // not answered yet
    Active,         // allowed and working
    NeedsLogin,     // allowed; the desktop takes it up at the next login
    Declined,       // the user said no
    ExtensionsOff,  // allowed, but the user has switched the desktop's extensions off
  };
  std::string desktop;  // as its users know it: "GNOME"
  State state = State::NotAsked;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // The application in front, if any.
  virtual std::optional<Application> front_application() = 0;
  // Applications with windows the user can reach (no background-only ones).
  virtual std::vector<Application> running_applications() = 0;
  // Owner of the topmost normal window that is not one of the program's own.
  virtual std::optional<Application> topmost_foreign_application() = 0;

  // Title of the focused window of `pid`.
  virtual std::optional<std::string> focused_window_title(int64_t pid) = 0;
  // Address of the page in the focused window of browser `pid`: a web area's
  // address when it begins "http://" or "https://", else the text of an
  // address field (normalised with address_from_field_text), which may name
  // no scheme. The search may stop at depth 10 below the window.
  virtual std::optional<std::string> browser_address(int64_t pid, const std::string& bundle_id) = 0;
  // Frame and direct children of the focused window of `pid`; absent when
  // there is none or its position or size cannot be read.
  virtual std::optional<WindowLayout> focused_window_layout(int64_t pid) = 0;
  // The same two reads for the window `app` names, with the title it
  // carries, without looking for the window again; by default the focused
  // window of its process. With a title the address is that of the page the
  // title names, or none: a read that runs after the next tab change never
  // gives the later tab's. By default the address counts only when the
  // title is in front before and after the read.
  virtual std::optional<std::string> window_address(const Application& app) {
    const auto in_front = [&] { return !app.window_title || focused_window_title(app.pid) == app.window_title; };
    if (!in_front()) return std::nullopt;
    auto address = browser_address(app.pid, app.bundle_id);
    return in_front() ? address : std::nullopt;
  }
  virtual std::optional<WindowLayout> window_layout(const Application& app) { return focused_window_layout(app.pid); }

  // From now on, WindowFocused, TitleChanged and (with `addresses`)
  // AddressChanged concern `pid` only; the previous watch ends. Called on the
  // thread that runs wait_for_changes. Logs its own failures.
  virtual void watch_application(int64_t pid, bool addresses) = 0;
  // Waits up to `slice` for changes and hands each to `sink`, in order, on
  // the calling thread. Answers false once the platform is shut down for
  // good; without a display it simply waits out the slice.
  virtual bool wait_for_changes(const std::function<void(const Change&)>& sink, std::chrono::milliseconds slice) = 0;
  // Ends the wait under way (or the next one) early, from any thread: the
  // waiting thread has something to look at. Implementations also end it
  // themselves when the wall clock is set.
  virtual void interrupt_wait() {}

  // Input counting: running totals since the first start; counts only,
  // never which key. false: no input source could be opened.
  virtual bool start_input() = 0;
  virtual void stop_input() = 0;
  virtual InputTotals input_totals() = 0;
  // Whether this desktop can count keys and clicks at all; where it cannot,
  // the totals stay 0 and mean "not available", not "none".
  virtual bool counts_input() { return true; }
  // Calls `counted` once, on a thread of the layer's, at the first key,
  // click or wheel step counted after the call; a later call replaces it.
  // false where the layer cannot tell: the caller then looks at the totals.
  virtual bool watch_input(std::function<void()> /*counted*/) { return false; }

  // Milliseconds since the last key press or pointer movement.
  virtual int64_t idle_ms() = 0;
  // Calls `changed`, on a thread of the layer's, when the time without input
  // reaches `threshold_ms` and when input ends such a time; a later call
  // replaces the watch. false where the desktop offers no such alarm: the
  // caller then asks idle_ms() every few seconds.
  virtual bool watch_idle(int64_t /*threshold_ms*/, std::function<void()> /*changed*/) { return false; }
  // Whether the layer can see the desktop (on X11: the display is connected).
  virtual bool permitted() = 0;

  // PNG bytes of the application's icon.
  virtual std::optional<std::vector<unsigned char>> application_icon_png(const std::string& bundle_id) = 0;
  // Name and identity of an application entry (a .desktop file on Linux).
  virtual std::optional<BundleInfo> read_application_bundle(const std::filesystem::path& path) = 0;
  // The applications installed for the user to start, as the desktop's
  // menus list them; none where the desktop keeps no such list.
  virtual std::vector<BundleInfo> installed_applications() { return {}; }
  // Brings the application with `bundle_id` to the front.
  virtual bool activate_application(const std::string& bundle_id) = 0;
  // Gives back, before the program ends, what the layer put into the
  // desktop for its life (a compositor's script).
  virtual void release_desktop() {}

  // Nothing where the desktop asks for nothing.
  virtual std::optional<DesktopAccess> desktop_access() { return std::nullopt; }
  // Keeps the user's answer and, allowed, does what the desktop needs; the
  // state after.
  virtual std::optional<DesktopAccess> answer_desktop_access(bool) { return std::nullopt; }
};

// The address an address field's text stands for: the text itself when it
// begins with "http", or holds a "." and no blank (an address bar that shows
// no scheme: none is made up), otherwise none ("docs.rs/x" → "docs.rs/x",
// "a b.c" → none).
std::optional<std::string> address_from_field_text(const std::string& text);

}  // namespace tamrix::platform

#pragma once
// What the core needs of the desktop shell. The real one (GTK + WebKit) lives
// in shell/gtk; tests use a scripted fake. No toolkit type appears here.
//
// Window operations may be called from any thread: off the main thread they
// wait for the main thread to carry them out, so a caller must not hold a
// lock of the shared state while it calls one.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/json.h"

namespace tamrix::shell {

// Failure text of an operation; empty on success.
using Outcome = std::optional<std::string>;

struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
};

// Whether the program shows in the task switcher (Regular) or only in the tray.
enum class ActivationPolicy { Regular, Accessory };

struct WindowSpec {
  std::string label;
  std::string route;  // page address inside the program's page, e.g. "index.html#/pomodoro-overlay"
  std::string title;
  Rect geometry;  // position and inner size in logical points
  double min_width = 0, min_height = 0;  // 0: no minimum
  bool centered = false;                 // ignore the position, centre on the screen
  bool maximized = false;
  bool fullscreen = false;
  bool decorated = true;
  bool transparent = false;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool resizable = true;
  bool visible = false;
  bool focused = false;  // take keyboard focus when shown
  bool accepts_first_click = false;  // a click while another program is in front reaches the page
};

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

// The tray icon and its menu. Handlers run on the main thread.
struct TrayMenuItem {
  std::string id;           // empty: a separator
  std::string text;
  std::string accelerator;  // shown beside the text, e.g. "CmdOrCtrl+Q"; empty: none
};
enum class MouseButton { Left, Right, Middle };
struct TrayClick {
  MouseButton button = MouseButton::Left;
  bool released = true;  // false: the button went down
};
struct TraySpec {
  std::string id;
  std::vector<unsigned char> png;  // the image; a template image the desktop may recolour
  std::string tooltip;
  std::vector<TrayMenuItem> menu;
  std::function<void(std::string_view item_id)> on_menu;
  std::function<void(const TrayClick&)> on_click;
};

// A system-wide key combination.
struct Shortcut {
  bool primary = false;  // Command on macOS, Control elsewhere
  bool shift = false;
  bool alt = false;
  std::string key;  // one key name, upper case for letters: "O"
};

class Shell {
 public:
  virtual ~Shell() = default;

  // Sends an event with a JSON payload to every window's page.
  virtual void emit(std::string_view event, const Json& payload) = 0;
  // Runs `work` on the main thread, later; never waits for it.
  virtual void run_on_main(std::function<void()> work) = 0;
  // Runs `work` on the main thread once `delay` has passed; never waits for it.
  virtual void run_on_main_after(std::chrono::milliseconds delay, std::function<void()> work) = 0;
  // Runs `work` on the command task pool.
  virtual void spawn_task(std::function<void()> work) = 0;
  // Ends the event loop; the process exits with `code`.
  virtual void exit(int code) = 0;

  // Windows, by label. Operations on a missing window fail with a text.
  virtual bool has_window(std::string_view label) = 0;
  virtual Outcome create_window(const WindowSpec& spec) = 0;
  virtual Outcome show_window(std::string_view label) = 0;
  virtual Outcome hide_window(std::string_view label) = 0;
  // Destroys the window; its next use builds it again.
  virtual Outcome close_window(std::string_view label) = 0;
  virtual Outcome focus_window(std::string_view label) = 0;
  virtual Outcome unminimize_window(std::string_view label) = 0;
  virtual Outcome maximize_window(std::string_view label) = 0;
  virtual std::optional<bool> is_window_visible(std::string_view label) = 0;
  virtual Outcome set_window_geometry(std::string_view label, const Rect& rect) = 0;
  virtual Outcome set_always_on_top(std::string_view label, bool on) = 0;
  virtual Outcome set_activation_policy(ActivationPolicy policy) = 0;
  // Geometry of the monitor that shows `label` (the primary one if unknown).
  virtual std::optional<Rect> monitor_of(std::string_view label) = 0;

  // The tray icon with its menu, once per process.
  virtual Outcome install_tray(TraySpec spec) = 0;
  // Tray label beside the icon (the pomodoro countdown); empty clears it.
  virtual void set_tray_title(std::string_view title) = 0;
  // Calls `on_key` with true on each press of the combination (and false on
  // release where the desktop reports it). Fails when it is already taken.
  virtual Outcome register_shortcut(const Shortcut& shortcut, std::function<void(bool pressed)> on_key) = 0;
  // A desktop notification; `sound` names its sound ("default", or empty for
  // none).
  virtual Outcome notify(std::string_view title, std::string_view body, std::string_view sound) = 0;
  // Opens an address or file with the system's default handler.
  virtual Outcome open_url(std::string_view url) = 0;
  // Launch at login (an autostart entry passing --hidden).
  virtual Outcome set_launch_at_login(bool enabled) = 0;
  virtual std::optional<bool> launch_at_login_enabled() = 0;

  // Native panels. The callback runs on the main thread with the chosen path,
  // or nothing when the user cancelled.
  using PathCallback = std::function<void(std::optional<std::filesystem::path>)>;
  virtual void save_panel(std::string_view default_name, std::vector<FileFilter> filters, PathCallback done) = 0;
  virtual void open_panel(std::string_view title, std::vector<std::filesystem::path> start_folders,
                          std::vector<FileFilter> filters, PathCallback done) = 0;

  // Folder holding the program's shipped resources ("resources/defaults/…").
  virtual std::optional<std::filesystem::path> resource_dir() = 0;
};

}  // namespace tamrix::shell

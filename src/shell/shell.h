#pragma once
// What the core needs of the desktop shell. The real one (GTK + WebKit) lives
// in shell/gtk; tests use a scripted fake. No toolkit type appears here.
//
// Window changes are whole intents posted to the main loop: no thread waits
// for the window system to carry them out.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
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

// Where a shown window goes: over a browser's page area (screen points, origin
// at the top left of the main display), maximised, or borderless full screen
// when built (an existing window is maximised instead). monostate: as it is.
struct PageArea {
  Rect bounds;
};
struct Maximized {};
struct FullScreen {};
using Placement = std::variant<std::monostate, PageArea, Maximized, FullScreen>;

// A whole change of one window; the main loop skips what is already so.
struct WindowIntent {
  enum class Kind {
    Show,   // built from `spec` when missing (no spec: a missing one stays missing), placed, shown, focused
    Hide,   // hidden when present
    Close,  // destroyed when present; the next show builds it again
  };
  Kind kind = Kind::Show;
  std::string label;
  std::optional<WindowSpec> spec;
  Placement placement;
  std::chrono::milliseconds front_hold{0};  // Show: kept above other windows this long
  std::optional<ActivationPolicy> policy;   // Show: set first; Hide: set once hidden
  // Show, an overlay: whether it blocks (holds the keyboard, stays above
  // every other window) or only shows (a pomodoro's end screen); nothing:
  // as it was, blocking when built.
  std::optional<bool> blocks;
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
  std::string symbolic_svg;  // the image: a symbolic icon, which panels recolour for their theme
  // The same drawn, as GTK's pre-drawn symbolic PNG (black and coverage), for
  // the program's own drawing of it (a tray without the item protocol, or
  // none), which then never loads an SVG renderer; empty: the SVG alone.
  std::string symbolic_png;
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
  // Runs a long report's `work` (a few at a time, see lib::kHeavyAtOnce) on
  // threads apart from the pool's, which stay free for light calls.
  virtual void spawn_heavy_task(std::function<void()> work) { spawn_task(std::move(work)); }
  // Ends the event loop; the process exits with `code`.
  virtual void exit(int code) = 0;

  // Carries `intent` out on the main loop and never waits for it; `done`, when
  // given, runs there afterwards with the outcome (after the front hold).
  virtual void apply(WindowIntent intent, std::function<void(Outcome)> done = {}) = 0;
  // Whether the window is on screen (a minimised one is not); nothing when it
  // does not exist. Off the main thread it waits for the main loop, so capture
  // never asks.
  virtual std::optional<bool> is_window_visible(std::string_view label) = 0;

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

#pragma once
// What capture needs of the desktop: who is in front, what their windows say,
// how much the user types and clicks, and how long they have been away.
// The Linux implementation is in platform/linux; tests script a fake.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tamrix::platform {

struct Application {
  std::string name;
  std::string bundle_id;  // the identity the category, browser and IDE tables use
  int64_t pid = 0;
  std::optional<std::string> path;
};

struct Bounds {
  double x = 0, y = 0, width = 0, height = 0;
};

// A change the desktop announces.
struct Change {
  enum class Kind { AppActivated, WindowSwitched, TitleChanged, AddressChanged };
  Kind kind;
  Application app;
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

class Platform {
 public:
  virtual ~Platform() = default;

  // The application in front, if any.
  virtual std::optional<Application> front_application() = 0;
  virtual std::vector<Application> running_applications() = 0;
  // Owner of the topmost normal window that is not one of the program's own.
  virtual std::optional<Application> topmost_foreign_application() = 0;

  // Title of the focused window of `pid`; address shown in a browser's tab.
  virtual std::optional<std::string> focused_window_title(int64_t pid) = 0;
  virtual std::optional<std::string> browser_address(int64_t pid, const std::string& bundle_id) = 0;
  virtual std::optional<Bounds> front_window_bounds(int64_t pid) = 0;

  // Calls `on_change` (from a platform thread) for every change until stopped.
  virtual void observe(std::function<void(const Change&)> on_change) = 0;

  // Input counting: totals since start_input; counts only, never which key.
  virtual bool start_input() = 0;
  virtual void stop_input() = 0;
  virtual InputTotals input_totals() = 0;

  // Milliseconds since the last key press or pointer movement.
  virtual int64_t idle_ms() = 0;
  // Whether the layer can see the desktop (on X11: the display is connected).
  virtual bool permitted() = 0;

  // PNG bytes of the application's icon.
  virtual std::optional<std::vector<unsigned char>> application_icon_png(const std::string& bundle_id) = 0;
  // Name and identity of an application entry (a .desktop file on Linux).
  virtual std::optional<BundleInfo> read_application_bundle(const std::filesystem::path& path) = 0;
  // Brings the application with `bundle_id` to the front.
  virtual bool activate_application(const std::string& bundle_id) = 0;
};

}  // namespace tamrix::platform

#pragma once
// The Platform of a Wayland session whose compositor names its windows to
// other programs (the wlroots foreign-toplevel protocol: sway and its kin),
// or reports them itself (KWin, through a script of the program's).
// The window in front is the one the compositor marks activated, XWayland
// windows included; sway's IPC adds each window's process and place, and
// the X display, where there is one, names an XWayland window as the X11
// layer would. Idle time comes from the compositor's idle protocol; key and
// click counts are not available (a compositor gives no client the keys of
// others). Browser addresses are read over AT-SPI as on X11.
//
// One connection, dispatched only by the thread that waits for changes;
// questions from other threads read what it last took in.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/browser_address.h"
#include "platform/linux/clock_set_watch.h"
#include "platform/linux/sleep_watch.h"
#include "platform/linux/x_display.h"
#include "platform/platform.h"

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_foreign_toplevel_handle_v1;
struct ext_idle_notifier_v1;
struct ext_idle_notification_v1;
struct org_kde_kwin_idle;
struct org_kde_kwin_idle_timeout;

namespace tamrix::platform::wayland {

class CompositorReport;
class KwinScript;
struct FrontReport;

class WaylandPlatform final : public Platform {
 public:
  // Nothing when no compositor answers at WAYLAND_DISPLAY or it offers no
  // foreign-toplevel manager. Without one, the compositor that owns the bus
  // name `reporting_compositor` says the window in front (KWin: through the
  // script loaded for the platform's life).
  static std::unique_ptr<WaylandPlatform> open(
      std::filesystem::path address_reader = linux::default_address_reader(),
      const std::string& reporting_compositor = {});
  ~WaylandPlatform() override;

  std::optional<Application> front_application() override;
  std::vector<Application> running_applications() override;
  std::optional<Application> topmost_foreign_application() override;
  std::optional<std::string> focused_window_title(int64_t pid) override;
  std::optional<std::string> browser_address(int64_t pid, const std::string& bundle_id) override;
  // From sway's IPC only; the window's parts are not read.
  std::optional<WindowLayout> focused_window_layout(int64_t pid) override;
  void watch_application(int64_t pid, bool addresses) override;
  // AppActivated when a window of another application is activated (this
  // program's own included), WindowFocused and TitleChanged for the watched
  // one, NothingInFront once no window has been activated for a polling
  // pass; the first wait begins with the window in front then. Sleep and
  // wake as on X11.
  bool wait_for_changes(const std::function<void(const Change&)>& sink, std::chrono::milliseconds slice) override;
  void interrupt_wait() override;
  // No input source: always false, and the totals stay 0.
  bool start_input() override;
  void stop_input() override;
  InputTotals input_totals() override;
  bool counts_input() override { return false; }
  // Measured in steps of kIdleStep: 0 until that long without input.
  int64_t idle_ms() override;
  // From the compositor's idle notifications, where it offers them.
  bool watch_idle(int64_t threshold_ms, std::function<void()> changed) override;
  bool permitted() override;
  std::optional<std::vector<unsigned char>> application_icon_png(const std::string& bundle_id) override;
  std::optional<BundleInfo> read_application_bundle(const std::filesystem::path& path) override;
  bool activate_application(const std::string& bundle_id) override;

  // Unloads the compositor's script.
  void release_desktop() override;
  void shut_down();

  struct Toplevel;

 private:
  WaylandPlatform(wl_display* display, std::filesystem::path address_reader);
  friend struct Listeners;

  // Who a window belongs to, asked of sway and the X display; pumping
  // thread only, no lock held.
  Application describe(const std::string& app_id, const std::optional<std::string>& title);
  // Compares the activated window with the one last reported.
  void settle(const std::function<void(const Change&)>& sink);
  // The compositor's own reports, as changes.
  void take_reports(const std::function<void(const Change&)>& sink);
  Application describe_reported(const FrontReport& report);
  void take_sleeps(const std::function<void(const Change&)>& sink);
  void lose(const char* why);
  void start_idle_watch();
  // Tells the idle watch that the threshold was reached or that input ended
  // an idle time past it; answers the ms until the threshold, or -1.
  int idle_watch_due();
  void idle_ended();

  wl_display* display_;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  zwlr_foreign_toplevel_manager_v1* manager_ = nullptr;
  ext_idle_notifier_v1* idle_notifier_ = nullptr;
  ext_idle_notification_v1* idle_notification_ = nullptr;
  org_kde_kwin_idle* kde_idle_ = nullptr;
  org_kde_kwin_idle_timeout* kde_idle_timeout_ = nullptr;
  int wake_read_ = -1, wake_write_ = -1;
  std::atomic<bool> lost_{false};
  std::unique_ptr<CompositorReport> reports_;
  std::unique_ptr<KwinScript> script_;

  // The windows, as the compositor last said them; changed by the pumping
  // thread under the lock.
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<Toplevel>> toplevels_;
  uint64_t activations_ = 0;
  // The windows the compositor reported, newest last, and the one in front.
  struct ReportedWindow {
    std::string app_class;
    uint32_t pid = 0;
    Application app;
  };
  std::vector<ReportedWindow> reported_windows_;
  std::optional<Application> reported_front_;

  // What the pumping thread reported last.
  struct Reported {
    const Toplevel* toplevel = nullptr;  // null while nothing is in front
    std::optional<Application> app;      // kept through a short None
    std::optional<std::string> title;
  } reported_;
  bool announced_ = false;
  std::optional<std::chrono::steady_clock::time_point> none_until_;
  int64_t none_since_ms_ = 0;
  std::atomic<int64_t> watched_pid_{-1};

  std::atomic<bool> idle_{false};
  std::atomic<int64_t> idle_since_ms_{0};  // monotonic
  std::mutex idle_watch_mutex_;
  std::function<void()> idle_changed_;
  int64_t idle_threshold_ms_ = 0;
  bool idle_reached_told_ = false;  // for the idle time under way

  std::mutex x_mutex_;
  std::unique_ptr<linux::XDisplay> x_;  // XWayland, when there is one
  linux::BrowserAddressReader addresses_;

  std::mutex sleeps_mutex_;
  std::deque<std::pair<bool, int64_t>> sleeps_;
  std::optional<linux::SleepWatch> sleep_watch_;
  // Ends the wait when the clock is set, for the observer to compare the clocks.
  std::optional<linux::ClockSetWatch> clock_set_watch_;

  std::mutex shut_down_mutex_;
  std::condition_variable shut_down_changed_;
  std::atomic<bool> shut_down_{false};
};

// Who a window with this app id is when nothing else is known of it: the
// desktop entry named after the app id (Wayland-native programs use their
// entry's id), or the X class for an XWayland window; the program itself
// by its process or its id.
Application application_of_app_id(const std::string& app_id, int64_t pid);

// The compositor reports idle after this long without input, and input
// again after it; below it, idle_ms() answers 0.
inline constexpr int64_t kIdleStep = 1000;

}  // namespace tamrix::platform::wayland

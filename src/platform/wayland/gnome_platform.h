#pragma once
// The Platform of a GNOME Shell session. GNOME names the window in front
// only to its extensions: the program's extension reports each one, and
// each title change of it, to the receiver, whatever the window (Wayland or
// XWayland). Until the first report (the extension not allowed, or not yet
// loaded) the X11 layer's own watch names XWayland windows as before, and a
// native window in front is nothing in front. Idle time comes from mutter's
// idle monitor and its watches; icons, desktop entries and browser addresses from the X11
// layer. Key and click counts are not available: XWayland sees only the
// keys of its own windows.
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/linux/clock_set_watch.h"
#include "platform/platform.h"
#include "platform/wayland/compositor_report.h"
#include "platform/wayland/gnome_shell.h"
#include "platform/wayland/mutter_idle_watch.h"

namespace tamrix::platform::wayland {

class GnomePlatform final : public Platform {
 public:
  // Puts the extension in place and takes `x11` over; nothing (and `x11`
  // left as it was) when the receiver cannot be exported on the session bus.
  static std::unique_ptr<GnomePlatform> open(GnomeShell shell, std::unique_ptr<Platform>& x11);
  ~GnomePlatform() override;

  std::optional<Application> front_application() override;
  std::vector<Application> running_applications() override { return x11_->running_applications(); }
  std::optional<Application> topmost_foreign_application() override;
  std::optional<std::string> focused_window_title(int64_t pid) override;
  std::optional<std::string> browser_address(int64_t pid, const std::string& bundle_id) override {
    return x11_->browser_address(pid, bundle_id);
  }
  std::optional<WindowLayout> focused_window_layout(int64_t pid) override { return x11_->focused_window_layout(pid); }
  void watch_application(int64_t pid, bool addresses) override;
  // AppActivated for a report of another application, TitleChanged for a
  // new title of the watched one, NothingInFront once nothing has been in
  // front for the X11 layer's grace.
  bool wait_for_changes(const std::function<void(const Change&)>& sink, std::chrono::milliseconds slice) override;
  void interrupt_wait() override;
  bool start_input() override;
  void stop_input() override {}
  InputTotals input_totals() override { return {}; }
  bool counts_input() override { return false; }
  int64_t idle_ms() override;
  // Through mutter's idle watches.
  bool watch_idle(int64_t threshold_ms, std::function<void()> changed) override;
  bool permitted() override { return x11_->permitted(); }
  std::optional<std::vector<unsigned char>> application_icon_png(const std::string& bundle_id) override {
    return x11_->application_icon_png(bundle_id);
  }
  std::optional<BundleInfo> read_application_bundle(const std::filesystem::path& path) override {
    return x11_->read_application_bundle(path);
  }
  std::vector<BundleInfo> installed_applications() override { return x11_->installed_applications(); }
  bool activate_application(const std::string& bundle_id) override { return x11_->activate_application(bundle_id); }
  std::optional<DesktopAccess> desktop_access() override;
  std::optional<DesktopAccess> answer_desktop_access(bool allow) override;

 private:
  GnomePlatform(GnomeShell shell, std::unique_ptr<Platform> x11, std::unique_ptr<CompositorReport> reports);
  void take(const FrontReport& report, const std::function<void(const Change&)>& sink);

  GnomeShell shell_;
  std::unique_ptr<Platform> x11_;
  std::unique_ptr<CompositorReport> reports_;
  // Readable once the wait is to end early (the clock was set).
  int wake_read_ = -1, wake_write_ = -1;
  std::optional<linux::ClockSetWatch> clock_set_watch_;
  std::unique_ptr<MutterIdleWatch> idle_watch_ = MutterIdleWatch::open();
  std::atomic<bool> reported_{false};  // the extension has spoken: the X11 watch is no longer asked
  std::atomic<int64_t> watched_pid_{-1};

  // The front as last reported; the pumping thread writes it under the lock.
  mutable std::mutex mutex_;
  std::optional<Application> front_, last_foreign_;
  std::optional<int64_t> none_since_ms_;
  std::optional<std::chrono::steady_clock::time_point> none_until_;
};

}  // namespace tamrix::platform::wayland

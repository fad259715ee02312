#pragma once
// The Platform of an X11 desktop. Three connections: one for the questions
// (shared behind a mutex), one for the front-window watch (driven by the
// thread that waits for changes) and one for input counting (its own
// thread). Browser addresses come from the address reader helper.
//
// Without an X11 display (no DISPLAY, a Wayland session without X) there
// is no front application, every question answers nothing and permitted()
// answers false, saying why in the log.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/linux/active_window_watch.h"
#include "platform/linux/browser_address.h"
#include "platform/linux/input_counter.h"
#include "platform/linux/clock_set_watch.h"
#include "platform/linux/idle_alarm.h"
#include "platform/linux/sleep_watch.h"
#include "platform/linux/x_display.h"
#include "platform/platform.h"

namespace tamrix::platform::linux {

class LinuxPlatform final : public Platform {
 public:
  // `display_name` null: $DISPLAY.
  explicit LinuxPlatform(const char* display_name = nullptr,
                         std::filesystem::path address_reader = default_address_reader());
  ~LinuxPlatform() override;

  std::optional<Application> front_application() override;
  std::vector<Application> running_applications() override;
  std::optional<Application> topmost_foreign_application() override;
  std::optional<std::string> focused_window_title(int64_t pid) override;
  std::optional<std::string> browser_address(int64_t pid, const std::string& bundle_id) override;
  // The frame only: the window's parts are not read, so the page area
  // falls back to the browser's usual toolbar height.
  std::optional<WindowLayout> focused_window_layout(int64_t pid) override;
  std::optional<std::string> window_address(const Application& app) override;
  std::optional<WindowLayout> window_layout(const Application& app) override;
  void watch_application(int64_t pid, bool addresses) override;
  // AppActivated for another application's window coming to the front
  // (this program's own windows included), NothingInFront once no window
  // has been in front for a polling pass, WindowFocused and TitleChanged
  // for the watched one; the first wait begins with an AppActivated for
  // the window in front then. No AddressChanged: X11 announces no address
  // changes; a browser's title change is when its address is read again.
  // Where logind announces sleep: NothingInFront as the machine goes to
  // sleep, and AppActivated for the window in front once it woke.
  bool wait_for_changes(const std::function<void(const Change&)>& sink, std::chrono::milliseconds slice) override;
  void interrupt_wait() override;
  bool start_input() override;
  void stop_input() override;
  InputTotals input_totals() override;
  bool watch_input(std::function<void()> counted) override;
  int64_t idle_ms() override;
  // Through the server's alarms on its idle counter, where it has one.
  bool watch_idle(int64_t threshold_ms, std::function<void()> changed) override;
  bool permitted() override;
  std::optional<std::vector<unsigned char>> application_icon_png(const std::string& bundle_id) override;
  std::optional<BundleInfo> read_application_bundle(const std::filesystem::path& path) override;
  std::vector<BundleInfo> installed_applications() override;
  bool activate_application(const std::string& bundle_id) override;

  // Ends wait_for_changes for good: it answers false from then on.
  void shut_down();

 private:
  // The window of `pid` the user works in: the front window when it is
  // that process's, else its topmost normal one. Query lock held.
  std::optional<Window> focused_window_of(int64_t pid);
  XDisplay* query();  // null without a display; query lock held

  const std::string display_name_;  // empty: $DISPLAY
  std::mutex query_mutex_;
  std::unique_ptr<XDisplay> query_;
  std::unique_ptr<ActiveWindowWatch> watch_;
  std::atomic<int64_t> watched_pid_{-1};
  InputCounter input_;
  BrowserAddressReader addresses_;

  // What logind announced, for the thread that waits for changes: true
  // going to sleep, false woken; with its wall-clock ms.
  std::mutex sleeps_mutex_;
  std::deque<std::pair<bool, int64_t>> sleeps_;
  std::optional<SleepWatch> sleep_watch_;  // after what it fills
  // Ends the wait when the clock is set, for the observer to compare the clocks.
  std::optional<ClockSetWatch> clock_set_watch_;
  std::mutex idle_alarm_mutex_;
  bool idle_alarm_opened_ = false;
  std::unique_ptr<IdleAlarm> idle_alarm_;  // on a connection of its own

  std::mutex shut_down_mutex_;
  std::condition_variable shut_down_changed_;
  std::atomic<bool> shut_down_{false};
  std::mutex reason_mutex_;
  std::string logged_reason_;
};

// The platform the program runs on.
std::unique_ptr<Platform> make_linux_platform();

}  // namespace tamrix::platform::linux

#pragma once
// A scripted Platform: tests set what the desktop shows and fire changes.
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

#include "platform/platform.h"

namespace tamrix::testkit {

class FakePlatform : public platform::Platform {
 public:
  std::optional<platform::Application> front_application() override;
  std::vector<platform::Application> running_applications() override;
  std::optional<platform::Application> topmost_foreign_application() override;
  std::optional<std::string> focused_window_title(int64_t pid) override;
  std::optional<std::string> browser_address(int64_t pid, const std::string& bundle_id) override;
  // A page set with set_page_address for the title `app` carries, else as
  // every platform reads it by default.
  std::optional<std::string> window_address(const platform::Application& app) override;
  std::optional<platform::WindowLayout> focused_window_layout(int64_t pid) override;
  void watch_application(int64_t pid, bool addresses) override;
  // Hands over the posted changes; waits up to `slice` only while none is queued.
  bool wait_for_changes(const std::function<void(const platform::Change&)>& sink,
                        std::chrono::milliseconds slice) override;
  void interrupt_wait() override;
  // How often interrupt_wait was called.
  int interrupts() const;
  bool start_input() override;
  void stop_input() override;
  platform::InputTotals input_totals() override;
  // Only with set_input_watch(true); add_input calls the watch.
  bool watch_input(std::function<void()> counted) override;
  int64_t idle_ms() override;
  // Only with set_idle_alarms(true); the alarm goes off with idle_alarm().
  bool watch_idle(int64_t threshold_ms, std::function<void()> changed) override;
  bool permitted() override;
  std::optional<std::vector<unsigned char>> application_icon_png(const std::string& bundle_id) override;
  std::optional<platform::BundleInfo> read_application_bundle(const std::filesystem::path& path) override;
  bool activate_application(const std::string& bundle_id) override;
  std::vector<platform::BundleInfo> installed_applications() override;

  // Scripting; every setter is thread-safe.
  void set_front(std::optional<platform::Application> app);
  void set_running(std::vector<platform::Application> apps);
  void set_installed(std::vector<platform::BundleInfo> apps);
  void set_topmost(std::optional<platform::Application> app);
  void set_title(int64_t pid, std::optional<std::string> title);
  void set_address(int64_t pid, std::optional<std::string> address);
  // A browser that keeps every tab's page: a read for `title` answers
  // `address` whichever tab is in front.
  void set_page_address(int64_t pid, const std::string& title, std::string address);
  // While held, address reads wait (a slow or stopped browser); releasing
  // lets them answer what is set then.
  void hold_addresses(bool hold);
  // Address reads waiting on the hold now.
  int held_address_reads() const;
  void set_layout(int64_t pid, std::optional<platform::WindowLayout> layout);
  void set_idle_ms(int64_t ms);
  void set_idle_alarms(bool offered);
  void set_input_watch(bool offered);
  // The idle time as set_idle_ms gave it crossed the watched threshold.
  void idle_alarm();
  void add_input(uint64_t keys, uint64_t clicks, uint64_t scrolls = 0);
  void set_icon(const std::string& bundle_id, std::vector<unsigned char> png);
  void set_permitted(bool p);
  // Queues a change for wait_for_changes, as the desktop would announce it
  // (with `at_ms` as the moment it happened, when set).
  void post(platform::Change change);
  // From now on wait_for_changes answers false.
  void shut_down();
  // Each watch_application call: pid and whether addresses were asked for.
  std::vector<std::pair<int64_t, bool>> watches() const;
  // How often each layout was read, for cache tests.
  int layout_reads() const;
  void set_input_startable(bool startable);
  bool input_running() const;
  std::vector<std::string> activated() const;

 private:
  // Waits while address reads are held.
  void wait_for_release(std::unique_lock<std::mutex>& l);

  mutable std::mutex mutex_;
  std::optional<platform::Application> front_, topmost_;
  std::vector<platform::Application> running_;
  std::vector<platform::BundleInfo> installed_;
  std::map<int64_t, std::optional<std::string>> titles_, addresses_;
  std::map<std::pair<int64_t, std::string>, std::string> pages_;
  std::map<int64_t, std::optional<platform::WindowLayout>> layouts_;
  std::map<std::string, std::vector<unsigned char>> icons_;
  std::deque<platform::Change> changes_;
  std::condition_variable changed_;
  bool shut_down_ = false;
  int interrupts_ = 0;
  bool interrupted_ = false;
  bool hold_addresses_ = false;
  int held_address_reads_ = 0;
  std::vector<std::pair<int64_t, bool>> watches_;
  int layout_reads_ = 0;
  bool input_startable_ = true;
  platform::InputTotals totals_;
  bool input_watch_ = false;
  std::function<void()> input_counted_;
  bool input_running_ = false;
  int64_t idle_ms_ = 0;
  bool idle_alarms_ = false;
  std::function<void()> idle_changed_;
  bool permitted_ = true;
  std::vector<std::string> activated_;
};

}  // namespace tamrix::testkit

#pragma once
// A scripted Platform: tests set what the desktop shows and fire changes.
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
  std::optional<platform::Bounds> front_window_bounds(int64_t pid) override;
  void observe(std::function<void(const platform::Change&)> on_change) override;
  bool start_input() override;
  void stop_input() override;
  platform::InputTotals input_totals() override;
  int64_t idle_ms() override;
  bool permitted() override;
  std::optional<std::vector<unsigned char>> application_icon_png(const std::string& bundle_id) override;
  std::optional<platform::BundleInfo> read_application_bundle(const std::filesystem::path& path) override;
  bool activate_application(const std::string& bundle_id) override;

  // Scripting; every setter is thread-safe.
  void set_front(std::optional<platform::Application> app);
  void set_running(std::vector<platform::Application> apps);
  void set_topmost(std::optional<platform::Application> app);
  void set_title(int64_t pid, std::optional<std::string> title);
  void set_address(int64_t pid, std::optional<std::string> address);
  void set_bounds(int64_t pid, std::optional<platform::Bounds> bounds);
  void set_idle_ms(int64_t ms);
  void add_input(uint64_t keys, uint64_t clicks, uint64_t scrolls = 0);
  void set_icon(const std::string& bundle_id, std::vector<unsigned char> png);
  void set_permitted(bool p);
  // Delivers a change to the observer, as the desktop would.
  void fire(const platform::Change& change);
  bool input_running() const;
  std::vector<std::string> activated() const;

 private:
  mutable std::mutex mutex_;
  std::optional<platform::Application> front_, topmost_;
  std::vector<platform::Application> running_;
  std::map<int64_t, std::optional<std::string>> titles_, addresses_;
  std::map<int64_t, std::optional<platform::Bounds>> bounds_;
  std::map<std::string, std::vector<unsigned char>> icons_;
  std::function<void(const platform::Change&)> observer_;
  platform::InputTotals totals_;
  bool input_running_ = false;
  int64_t idle_ms_ = 0;
  bool permitted_ = true;
  std::vector<std::string> activated_;
};

}  // namespace tamrix::testkit

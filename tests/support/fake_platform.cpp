#include "support/fake_platform.h"

namespace tamrix::testkit {

using Lock = std::lock_guard<std::mutex>;

std::optional<platform::Application> FakePlatform::front_application() {
  Lock l(mutex_);
  return front_;
}
std::vector<platform::Application> FakePlatform::running_applications() {
  Lock l(mutex_);
  return running_;
}
std::optional<platform::Application> FakePlatform::topmost_foreign_application() {
  Lock l(mutex_);
  return topmost_;
}
std::optional<std::string> FakePlatform::focused_window_title(int64_t pid) {
  Lock l(mutex_);
  auto it = titles_.find(pid);
  return it == titles_.end() ? std::nullopt : it->second;
}
std::optional<std::string> FakePlatform::browser_address(int64_t pid, const std::string&) {
  Lock l(mutex_);
  auto it = addresses_.find(pid);
  return it == addresses_.end() ? std::nullopt : it->second;
}
std::optional<platform::Bounds> FakePlatform::front_window_bounds(int64_t pid) {
  Lock l(mutex_);
  auto it = bounds_.find(pid);
  return it == bounds_.end() ? std::nullopt : it->second;
}
void FakePlatform::observe(std::function<void(const platform::Change&)> on_change) {
  Lock l(mutex_);
  observer_ = std::move(on_change);
}
bool FakePlatform::start_input() {
  Lock l(mutex_);
  input_running_ = true;
  return true;
}
void FakePlatform::stop_input() {
  Lock l(mutex_);
  input_running_ = false;
}
platform::InputTotals FakePlatform::input_totals() {
  Lock l(mutex_);
  return totals_;
}
int64_t FakePlatform::idle_ms() {
  Lock l(mutex_);
  return idle_ms_;
}
bool FakePlatform::permitted() {
  Lock l(mutex_);
  return permitted_;
}
std::optional<std::vector<unsigned char>> FakePlatform::application_icon_png(const std::string& bundle_id) {
  Lock l(mutex_);
  auto it = icons_.find(bundle_id);
  if (it == icons_.end()) return std::nullopt;
  return it->second;
}
std::optional<platform::BundleInfo> FakePlatform::read_application_bundle(const std::filesystem::path&) {
  return std::nullopt;
}
bool FakePlatform::activate_application(const std::string& bundle_id) {
  Lock l(mutex_);
  activated_.push_back(bundle_id);
  return true;
}

void FakePlatform::set_front(std::optional<platform::Application> app) {
  Lock l(mutex_);
  front_ = std::move(app);
}
void FakePlatform::set_running(std::vector<platform::Application> apps) {
  Lock l(mutex_);
  running_ = std::move(apps);
}
void FakePlatform::set_topmost(std::optional<platform::Application> app) {
  Lock l(mutex_);
  topmost_ = std::move(app);
}
void FakePlatform::set_title(int64_t pid, std::optional<std::string> title) {
  Lock l(mutex_);
  titles_[pid] = std::move(title);
}
void FakePlatform::set_address(int64_t pid, std::optional<std::string> address) {
  Lock l(mutex_);
  addresses_[pid] = std::move(address);
}
void FakePlatform::set_bounds(int64_t pid, std::optional<platform::Bounds> bounds) {
  Lock l(mutex_);
  bounds_[pid] = bounds;
}
void FakePlatform::set_idle_ms(int64_t ms) {
  Lock l(mutex_);
  idle_ms_ = ms;
}
void FakePlatform::add_input(uint64_t keys, uint64_t clicks, uint64_t scrolls) {
  Lock l(mutex_);
  totals_.keystrokes += keys;
  totals_.clicks += clicks;
  totals_.scrolls += scrolls;
}
void FakePlatform::set_icon(const std::string& bundle_id, std::vector<unsigned char> png) {
  Lock l(mutex_);
  icons_[bundle_id] = std::move(png);
}
void FakePlatform::set_permitted(bool p) {
  Lock l(mutex_);
  permitted_ = p;
}
void FakePlatform::fire(const platform::Change& change) {
  std::function<void(const platform::Change&)> observer;
  {
    Lock l(mutex_);
    observer = observer_;
  }
  if (observer) observer(change);
}
bool FakePlatform::input_running() const {
  Lock l(mutex_);
  return input_running_;
}
std::vector<std::string> FakePlatform::activated() const {
  Lock l(mutex_);
  return activated_;
}

}  // namespace tamrix::testkit

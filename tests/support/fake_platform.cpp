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
void FakePlatform::wait_for_release(std::unique_lock<std::mutex>& l) {
  ++held_address_reads_;
  changed_.wait(l, [&] { return !hold_addresses_; });
  --held_address_reads_;
}
std::optional<std::string> FakePlatform::browser_address(int64_t pid, const std::string&) {
  std::unique_lock l(mutex_);
  wait_for_release(l);
  auto it = addresses_.find(pid);
  return it == addresses_.end() ? std::nullopt : it->second;
}
std::optional<std::string> FakePlatform::window_address(const platform::Application& app) {
  {
    std::unique_lock l(mutex_);
    const auto page = app.window_title ? pages_.find({app.pid, *app.window_title}) : pages_.end();
    if (page != pages_.end()) {
      wait_for_release(l);
      return page->second;
    }
  }
  return Platform::window_address(app);
}
std::optional<platform::WindowLayout> FakePlatform::focused_window_layout(int64_t pid) {
  Lock l(mutex_);
  ++layout_reads_;
  auto it = layouts_.find(pid);
  return it == layouts_.end() ? std::nullopt : it->second;
}
void FakePlatform::watch_application(int64_t pid, bool addresses) {
  Lock l(mutex_);
  watches_.emplace_back(pid, addresses);
}
bool FakePlatform::wait_for_changes(const std::function<void(const platform::Change&)>& sink,
                                    std::chrono::milliseconds slice) {
  std::deque<platform::Change> batch;
  {
    std::unique_lock l(mutex_);
    changed_.wait_for(l, slice, [&] { return shut_down_ || interrupted_ || !changes_.empty(); });
    interrupted_ = false;
    if (shut_down_) return false;
    batch.swap(changes_);
  }
  for (const auto& c : batch) sink(c);
  return true;
}
bool FakePlatform::watch_idle(int64_t, std::function<void()> changed) {
  Lock l(mutex_);
  if (idle_alarms_) idle_changed_ = std::move(changed);
  return idle_alarms_;
}
void FakePlatform::set_idle_alarms(bool offered) {
  Lock l(mutex_);
  idle_alarms_ = offered;
}
void FakePlatform::idle_alarm() {
  std::function<void()> changed;
  {
    Lock l(mutex_);
    changed = idle_changed_;
  }
  if (changed) changed();
}
void FakePlatform::interrupt_wait() {
  {
    Lock l(mutex_);
    ++interrupts_;
    interrupted_ = true;
  }
  changed_.notify_all();
}
int FakePlatform::interrupts() const {
  Lock l(mutex_);
  return interrupts_;
}
bool FakePlatform::start_input() {
  Lock l(mutex_);
  if (!input_startable_) return false;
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
std::vector<platform::BundleInfo> FakePlatform::installed_applications() {
  Lock l(mutex_);
  return installed_;
}
void FakePlatform::set_installed(std::vector<platform::BundleInfo> apps) {
  Lock l(mutex_);
  installed_ = std::move(apps);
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
void FakePlatform::set_page_address(int64_t pid, const std::string& title, std::string address) {
  Lock l(mutex_);
  pages_[{pid, title}] = std::move(address);
}
void FakePlatform::hold_addresses(bool hold) {
  {
    Lock l(mutex_);
    hold_addresses_ = hold;
  }
  changed_.notify_all();
}
int FakePlatform::held_address_reads() const {
  Lock l(mutex_);
  return hold_addresses_ ? held_address_reads_ : 0;
}
void FakePlatform::set_layout(int64_t pid, std::optional<platform::WindowLayout> layout) {
  Lock l(mutex_);
  layouts_[pid] = std::move(layout);
}
void FakePlatform::set_idle_ms(int64_t ms) {
  Lock l(mutex_);
  idle_ms_ = ms;
}
void FakePlatform::add_input(uint64_t keys, uint64_t clicks, uint64_t scrolls) {
  std::function<void()> counted;
  {
    Lock l(mutex_);
    totals_.keystrokes += keys;
    totals_.clicks += clicks;
    totals_.scrolls += scrolls;
    if (keys + clicks + scrolls > 0) counted.swap(input_counted_);
  }
  if (counted) counted();
}
bool FakePlatform::watch_input(std::function<void()> counted) {
  Lock l(mutex_);
  if (input_watch_) input_counted_ = std::move(counted);
  return input_watch_;
}
void FakePlatform::set_input_watch(bool offered) {
  Lock l(mutex_);
  input_watch_ = offered;
}
void FakePlatform::set_icon(const std::string& bundle_id, std::vector<unsigned char> png) {
  Lock l(mutex_);
  icons_[bundle_id] = std::move(png);
}
void FakePlatform::set_permitted(bool p) {
  Lock l(mutex_);
  permitted_ = p;
}
void FakePlatform::post(platform::Change change) {
  {
    Lock l(mutex_);
    changes_.push_back(std::move(change));
  }
  changed_.notify_all();
}
void FakePlatform::shut_down() {
  {
    Lock l(mutex_);
    shut_down_ = true;
  }
  changed_.notify_all();
}
std::vector<std::pair<int64_t, bool>> FakePlatform::watches() const {
  Lock l(mutex_);
  return watches_;
}
int FakePlatform::layout_reads() const {
  Lock l(mutex_);
  return layout_reads_;
}
void FakePlatform::set_input_startable(bool startable) {
  Lock l(mutex_);
  input_startable_ = startable;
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

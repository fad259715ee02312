#include "services/input_monitor/input_monitor.h"

#include "platform/permissions.h"
#include "platform/platform.h"
#include "support/log.h"

namespace tamrix::services::input_monitor {
namespace {

constexpr std::string_view kTap = "tamrix_lib::platform::input_tap";

uint64_t since(uint64_t total, uint64_t base) { return total > base ? total - base : 0; }

}  // namespace

PlatformInputMonitor::~PlatformInputMonitor() { stop(); }

std::optional<std::string> PlatformInputMonitor::start() {
  std::lock_guard lock(mutex_);
  if (running_) {
    log::debug(kTap, "Input tap already running");
    return std::nullopt;
  }
  log::info(kTap, "Starting input tap...");
  const bool granted = platform::check_accessibility(platform_, false);
  log::info(kTap, "Accessibility permission for input tap: {}", granted);
  if (!granted) {
    // Asked again every few passes: said once, and the platform says why.
    if (!refusal_logged_) log::error(kTap, "Accessibility permission NOT granted - input monitoring will NOT work!");
    refusal_logged_ = true;
    return std::string(kPermissionRequired);
  }
  refusal_logged_ = false;
  running_ = true;
  // Like a tap the system refused: the monitor stays running and counts
  // nothing until it is stopped.
  // A desktop that cannot count says so itself; only a failure is an error.
  if (!platform_->start_input() && platform_->counts_input())
    log::error(kTap, "Failed to open the desktop's input source - nothing is counted");
  log::info(kTap, "Input tap started successfully");
  return std::nullopt;
}

void PlatformInputMonitor::stop() {
  std::lock_guard lock(mutex_);
  if (!running_) return;
  running_ = false;
  if (platform_) platform_->stop_input();
  log::info(kTap, "Input tap stopped");
}

uint64_t PlatformInputMonitor::keystroke_count() {
  std::lock_guard lock(mutex_);
  return platform_ ? since(platform_->input_totals().keystrokes, keys_base_) : 0;
}

uint64_t PlatformInputMonitor::click_count() {
  std::lock_guard lock(mutex_);
  return platform_ ? since(platform_->input_totals().clicks, clicks_base_) : 0;
}

uint64_t PlatformInputMonitor::scroll_count() {
  std::lock_guard lock(mutex_);
  return platform_ ? since(platform_->input_totals().scrolls, scrolls_base_) : 0;
}

void PlatformInputMonitor::reset_counts() {
  std::lock_guard lock(mutex_);
  if (!platform_) return;
  const auto totals = platform_->input_totals();
  keys_base_ = totals.keystrokes;
  clicks_base_ = totals.clicks;
  scrolls_base_ = totals.scrolls;
}

bool PlatformInputMonitor::is_running() { return running_; }

void stop_input_monitor(CountingInputMonitor& monitor) {
  if (monitor.running.exchange(false)) log::info("tamrix_lib::services::input_monitor", "Input monitor stopped");
}

}  // namespace tamrix::services::input_monitor

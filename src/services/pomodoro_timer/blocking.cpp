#include "services/pomodoro_timer/blocking.h"

#include <algorithm>
#include <unordered_set>

#include "tracking/classification.h"

namespace tamrix::services::pomodoro_timer {
namespace {

const std::unordered_set<std::string_view>& never_block_ids() {
  static const std::unordered_set<std::string_view> ids = {
      "com.tamrix.app",
      "dev.tamrix",
      tracking::SHELL_DEV_BUNDLE_ID,
      "com.apple.finder",
      "com.apple.loginwindow",
      "com.apple.dock",
      "com.apple.systempreferences",
      "com.apple.SystemPreferences",
      "com.apple.SecurityAgent",
      "com.apple.ActivityMonitor",
      // Linux: a break must not cover the lock screen, the authorisation
      // prompt or the system settings.
      "org.gnome.Settings",
      "gnome-control-center",
      "org.kde.systemsettings",
      "xfce-settings-manager",
      "polkit-gnome-authentication-agent-1",
      "org.kde.polkit-kde-authentication-agent-1",
      "lxpolkit",
      "gnome-screensaver",
      "xfce4-screensaver",
      "light-locker",
      "xscreensaver",
  };
  return ids;
}

}  // namespace

bool is_never_blocked(std::string_view bundle_id) { return never_block_ids().count(bundle_id) > 0; }

bool should_block_app(const PomodoroTimer& timer, std::string_view bundle_id, const std::optional<std::string>& sub_app,
                      std::string_view category) {
  if (is_never_blocked(bundle_id)) return false;
  if (bundle_id.size() >= 10 && (bundle_id.starts_with("com.tamrix") || bundle_id.starts_with("dev.tamrix")))
    return false;
  if (bundle_id.find("tamrix") != std::string_view::npos) return false;

  const std::string& s = timer.state.status;
  if (s == status::kBreak || s == status::kCompleted) return true;
  if (s != status::kRunning) return false;

  const std::string id(bundle_id);
  if (timer.allowedApps.count(id)) {
    const auto& targets = timer.state.config.allowedTargets;
    auto it = std::find_if(targets.begin(), targets.end(),
                           [&](const PomodoroAllowedTarget& t) { return t.type == "app" && t.value == bundle_id; });
    if (it == targets.end() || !it->subTargets) return false;
    if (sub_app && std::find(it->subTargets->begin(), it->subTargets->end(), *sub_app) != it->subTargets->end())
      return false;
    return true;
  }
  return timer.allowedCategories.count(ascii_lower(category)) == 0;
}

PomodoroBlockedPayload screen_payload(std::string title, std::string_view status, uint64_t remaining_seconds,
                                      bool is_long_break) {
  PomodoroBlockedPayload p;
  p.appName = std::move(title);
  p.isLongBreak = is_long_break;
  p.remainingSeconds = remaining_seconds;
  p.status = std::string(status);
  return p;
}

Json blocked_payload_to_json(const PomodoroBlockedPayload& p) {
  Json j = Json::object();
  j["appName"] = p.appName;
  j["bundleId"] = p.bundleId;
  j["isLongBreak"] = p.isLongBreak;
  j["remainingSeconds"] = p.remainingSeconds;
  j["status"] = p.status;
  if (p.has_sub_app) j["subApp"] = p.subApp ? Json(*p.subApp) : Json(nullptr);
  return j;
}

}  // namespace tamrix::services::pomodoro_timer

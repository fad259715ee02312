#include "services/pomodoro_timer/blocking.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "platform/app_identity.h"
#include "tracking/classification.h"

namespace tamrix::services::pomodoro_timer {
namespace {

// A Linux system program as its windows show it: desktop-file id, then
// WM_CLASS class and instance (GTK capitalises the class, "Lxpolkit").
struct SystemWindow {
  std::string_view desktop_id, wm_class, wm_instance;
};

// A break must not cover the system settings, the authorisation prompt or the
// lock screen. Settings of GNOME and KDE are reported as System Preferences.
constexpr SystemWindow kLinuxSystemWindows[] = {
    {"org.gnome.Settings", "Gnome-control-center", "gnome-control-center"},
    {"systemsettings", "systemsettings", "systemsettings"},
    {"xfce-settings-manager", "Xfce4-settings-manager", "xfce4-settings-manager"},
    {"polkit-gnome-authentication-agent-1", "Polkit-gnome-authentication-agent-1",
     "polkit-gnome-authentication-agent-1"},
    {"org.kde.polkit-kde-authentication-agent-1", "polkit-kde-authentication-agent-1",
     "polkit-kde-authentication-agent-1"},
    {"lxpolkit", "Lxpolkit", "lxpolkit"},
    {"gnome-screensaver", "Gnome-screensaver", "gnome-screensaver"},
    {"xfce4-screensaver", "Xfce4-screensaver", "xfce4-screensaver"},
    {"light-locker", "Light-locker", "light-locker"},
    {"xscreensaver", "XScreenSaver", "xscreensaver"},
};

const std::unordered_set<std::string_view>& never_block_ids() {
  // Owns the identities derived at first use; the set views into it.
  static const std::vector<std::string> linux_ids = [] {
    std::vector<std::string> out;
    for (const auto& w : kLinuxSystemWindows) {
      // The identity depends on whether the desktop file was found: keep both.
      out.push_back(platform::application_identity(w.desktop_id, w.wm_class, w.wm_instance));
      out.push_back(platform::application_identity("", w.wm_class, w.wm_instance));
    }
    return out;
  }();
  static const std::unordered_set<std::string_view> ids = [] {
    std::unordered_set<std::string_view> set = {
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
    };
    set.insert(linux_ids.begin(), linux_ids.end());
    return set;
  }();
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
  if (timer.allowed_apps.count(id)) {
    const auto& targets = timer.state.config.allowed_targets;
    auto it = std::find_if(targets.begin(), targets.end(),
                           [&](const PomodoroAllowedTarget& t) { return t.type == "app" && t.value == bundle_id; });
    if (it == targets.end() || !it->sub_targets) return false;
    if (sub_app && std::find(it->sub_targets->begin(), it->sub_targets->end(), *sub_app) != it->sub_targets->end())
      return false;
    return true;
  }
  return timer.allowed_categories.count(ascii_lower(category)) == 0;
}

PomodoroBlockedPayload screen_payload(std::string title, std::string_view status, uint64_t remaining_seconds,
                                      bool is_long_break) {
  PomodoroBlockedPayload p;
  p.app_name = std::move(title);
  p.is_long_break = is_long_break;
  p.remaining_seconds = remaining_seconds;
  p.status = std::string(status);
  return p;
}

Json blocked_payload_to_json(const PomodoroBlockedPayload& p) {
  // The phase screens carry no subApp key at all, a blocked app a null one.
  Json j = support::to_json(p);
  if (p.has_sub_app) j["subApp"] = support::to_json(p.sub_app);
  return j;
}

}  // namespace tamrix::services::pomodoro_timer

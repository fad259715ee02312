#pragma once
// Finding the desktop entry (a .desktop file) behind a window and behind
// an identity, through GIO's index of installed applications.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix::platform::linux {

struct DesktopApp {
  std::string id;    // desktop-file id without ".desktop"
  std::string name;  // the entry's Name, in the user's language
};

// The entry a window with this class and instance belongs to: the one whose
// StartupWMClass names the class (else the instance), else one whose file
// is named after the class or the instance. Answers are remembered per
// class and instance for the life of the process.
std::optional<DesktopApp> desktop_app_for_window(std::string_view wm_class, std::string_view wm_instance);

// The id of the entry whose application is reported as `bundle_id`.
std::optional<std::string> desktop_id_for_identity(std::string_view bundle_id);

// Every entry the desktop's menus show (not those marked NoDisplay or
// hidden), in GIO's order.
std::vector<DesktopApp> installed_desktop_apps();

}  // namespace tamrix::platform::linux

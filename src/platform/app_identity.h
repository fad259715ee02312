#pragma once
// The identity an application is reported under. The category, browser and
// IDE tables are keyed by reverse-DNS identifiers; on Linux an application
// shows itself by a desktop-file id ("firefox-esr") and a window class
// ("firefox-esr", "Navigator"). One table maps the well-known ones; any other
// application keeps the name it shows.
#include <optional>
#include <string>
#include <string_view>

namespace tamrix::platform {

// The reverse-DNS identifier of a well-known application, looked up by its
// desktop-file id (without ".desktop") or a window class, compared without
// regard to ASCII case. Nothing for an application the table does not know.
std::optional<std::string> known_identity(std::string_view desktop_id_or_class);

// The identity to report: the known identifier of the desktop id, else of
// the class, else of the instance; then the desktop id itself, the class,
// the instance. Empty only when all three are empty.
//   ("chromium", "Chromium", "chromium") -> "org.chromium.Chromium"
//   ("", "Gnome-terminal", "gnome-terminal") -> "com.apple.Terminal"
//   ("org.example.Tool", "Tool", "tool") -> "org.example.Tool"
std::string application_identity(std::string_view desktop_id, std::string_view wm_class,
                                 std::string_view wm_instance = {});

}  // namespace tamrix::platform

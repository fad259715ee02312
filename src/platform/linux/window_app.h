#pragma once
// Who a top-level window belongs to: process, identity, name and title.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/linux/x_display.h"

namespace tamrix::platform::linux {

inline constexpr const char* kOwnBundleId = "com.tamrix.app";
inline constexpr const char* kOwnName = "Tamrix";

struct WindowApp {
  Window window = None;
  uint32_t pid = 0;  // 0 when the window does not say
  std::string bundle_id;
  std::string name;
  std::optional<std::string> title;
  std::string desktop_id;  // empty when no entry was found
  bool own = false;        // one of this program's windows

  // Same application: same process and identity.
  bool same_app(const WindowApp& other) const { return pid == other.pid && bundle_id == other.bundle_id; }
};

// Nothing when the window has gone, or names no application (no class, no
// process and no desktop entry); a window without a class is named by its
// process's executable. This program's windows get its own identity.
std::optional<WindowApp> describe_window(XDisplay& x, Window window);

}  // namespace tamrix::platform::linux

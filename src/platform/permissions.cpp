#include "platform/permissions.h"

#include "support/log.h"

namespace tamrix::platform {

bool check_accessibility(Platform* platform, bool prompt) {
  const bool granted = platform && platform->permitted();
  constexpr const char* target = "tamrix_lib::platform::permissions";
  log::debug(target, "Accessibility check (prompt={}): {}", prompt, granted);
  if (!granted) log::error(target, "Accessibility permission not granted - app features will be limited");
  return granted;
}

}  // namespace tamrix::platform

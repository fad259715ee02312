#include "platform/permissions.h"

#include <atomic>

#include "support/log.h"

namespace tamrix::platform {

bool check_accessibility(Platform* platform, bool prompt) {
  const bool granted = platform && platform->permitted();
  constexpr const char* target = "tamrix_lib::platform::permissions";
  log::debug(target, "Accessibility check (prompt={}): {}", prompt, granted);
  // Asked every pass while it is refused: said when the answer turns to no.
  static std::atomic<bool> refused{false};
  if (!granted && !refused.exchange(true)) log::error(target, "Accessibility permission not granted - app features will be limited");
  if (granted) refused = false;
  return granted;
}

}  // namespace tamrix::platform

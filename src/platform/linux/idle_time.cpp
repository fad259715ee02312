#include "platform/linux/idle_time.h"

#include <X11/extensions/scrnsaver.h>

namespace tamrix::platform::linux {

std::optional<int64_t> idle_milliseconds(XDisplay& x) {
  if (x.lost()) return std::nullopt;
  int event_base = 0, error_base = 0;
  if (!XScreenSaverQueryExtension(x.get(), &event_base, &error_base)) return std::nullopt;
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  if (!info) return std::nullopt;
  std::optional<int64_t> out;
  if (XScreenSaverQueryInfo(x.get(), x.root(), info)) out = static_cast<int64_t>(info->idle);
  XFree(info);
  return out;
}

}  // namespace tamrix::platform::linux

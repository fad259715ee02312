#include "platform/linux/window_app.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/app_identity.h"
#include "platform/linux/desktop_apps.h"
#include "platform/linux/window_properties.h"

namespace tamrix::platform::linux {
namespace {

// The file name of process `pid`'s executable, else its command name; empty
// when the process is gone or hides both.
std::string process_name(uint32_t pid) {
  const std::filesystem::path proc = "/proc/" + std::to_string(pid);
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink(proc / "exe", ec);
  if (!ec && !exe.filename().empty()) return exe.filename().string();
  std::string comm;
  std::ifstream(proc / "comm") >> comm;
  return comm;
}

}  // namespace

std::optional<WindowApp> describe_window(XDisplay& x, Window window) {
  if (window == None || x.lost()) return std::nullopt;
  WindowApp app;
  app.window = window;
  app.pid = window_pid(x, window).value_or(0);
  app.title = window_title(x, window);
  const auto cls = window_class(x, window);
  if (app.pid != 0 && app.pid == static_cast<uint32_t>(getpid())) {
    app.own = true;
  } else {
    WindowClass names = cls.value_or(WindowClass{});
    // A window without a class is named by its process.
    if (names.klass.empty() && names.instance.empty() && app.pid != 0) names.klass = process_name(app.pid);
    const auto entry = desktop_app_for_window(names.klass, names.instance);
    if (entry) app.desktop_id = entry->id;
    app.bundle_id = application_identity(app.desktop_id, names.klass, names.instance);
    if (app.bundle_id.empty()) return std::nullopt;
    app.own = app.bundle_id == kOwnBundleId;
    if (!app.own) {
      app.name = entry && !entry->name.empty() ? entry->name : !names.klass.empty() ? names.klass : names.instance;
      if (app.name.empty()) app.name = app.bundle_id;
    }
  }
  if (app.own) {
    app.bundle_id = kOwnBundleId;
    app.name = kOwnName;
  }
  return app;
}

}  // namespace tamrix::platform::linux

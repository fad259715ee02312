#include "app_setup/setup.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "app_setup/defaults_setup.h"
#include "app_setup/run.h"
#include "app_setup/tray.h"
#include "commands/tracker/recording.h"
#include "event_loops/capture_startup.h"
#include "lib/app_state.h"
#include "platform/paths.h"
#include "shell/windows.h"
#include "support/log.h"

namespace tamrix::app_setup {
namespace {

// A start from the desktop has no terminal to read: the line goes to
// standard error, and the user is told in a message window, before the end.
[[noreturn]] void fail_start(const StartFailureNotice& notice, const std::filesystem::path& database,
                             const std::string& error) {
  write_fatal_line("Failed to initialize app state", error);
  if (notice) notice(start_failure_text(database, error));
  std::fflush(nullptr);
  std::_Exit(1);
}

}  // namespace

shell::Outcome setup_app(shell::Shell& shell, platform::Platform* platform, bool hidden, SetupResult& result,
                         const StartFailureNotice& notice) {
  const auto data_dir = platform::app_data_dir();
  if (!data_dir) fatal("Failed to get app data dir");
  std::error_code ec;
  std::filesystem::create_directories(*data_dir, ec);
  if (ec) fatal("Failed to create app data dir", ec.message());
  try {
    result.state = AppState::create(*data_dir);
  } catch (const std::exception& e) {
    fail_start(notice, *data_dir / "activity.db", e.what());
  }

  commands::tell_page_of_recording(shell, *result.state);
  initialize_defaults(shell.resource_dir());  // logs its own failure; the start goes on

  if (auto failed = setup_tray(shell)) return failed;
  setup_global_shortcut(shell);
  result.main_listener_attached = shell.is_window_visible(shell::kMainWindow).has_value();

  if (platform) {
    try {
      event_loops::start_auto_start_thread(shell, *platform, result.state.get(), result.capture);
    } catch (const std::system_error& e) {
      fatal("failed to spawn thread", e.what());
    }
  }

  log::info("tamrix_lib", "Tamrix setup complete");
  // On the main thread the question costs no wait. A window shown before
  // the state existed told no one.
  const bool visible = shell.is_window_visible(shell::kMainWindow).value_or(false);
  if (visible) result.state->window_shown = true;
  if (hidden) {
    log::info("tamrix_lib", "Skipping window show - launched at login (hidden mode)");
    return std::nullopt;
  }
  if (visible) return std::nullopt;
  shell::WindowIntent show;
  show.label = std::string(shell::kMainWindow);
  show.policy = shell::ActivationPolicy::Regular;
  shell.apply(std::move(show));
  return std::nullopt;
}

}  // namespace tamrix::app_setup

#include "app_setup/events.h"

#include "app_setup/windows.h"
#include "event_loops/app_observer.h"
#include "lib/app_state.h"

namespace tamrix::app_setup {

bool handle_run_event(shell::Shell& shell, AppState* state, const shell::RunEvent& event) {
  switch (event.kind) {
    case shell::RunEvent::Kind::Reopen:
      show_main_window(shell);
      hide_overlays(shell);
      if (state) *state->current_limit_block.write() = std::nullopt;
      return false;
    case shell::RunEvent::Kind::ExitRequested:
      // Only the program's own exit carries a code; the tray keeps it alive otherwise.
      return !event.exit_code.has_value();
  }
  return false;
}

bool handle_window_event(shell::Shell& shell, std::string_view label, const shell::WindowEvent& event) {
  if (label != kMainWindow) return false;
  switch (event.kind) {
    case shell::WindowEvent::Kind::FocusGained:
      // From now on every reader of the cache sees the program itself in front.
      event_loops::current_app_cache().set({"com.tamrix.app", "Tamrix", 0});
      return false;
    case shell::WindowEvent::Kind::CloseRequested:
      shell.hide_window(kMainWindow);
      shell.set_activation_policy(shell::ActivationPolicy::Accessory);
      return true;
  }
  return false;
}

void main_window_listener(shell::Shell& shell, const shell::WindowEvent& event) {
  if (event.kind == shell::WindowEvent::Kind::FocusGained) shell.emit("app:activated", nullptr);
}

}  // namespace tamrix::app_setup

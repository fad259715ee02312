#include "app_setup/events.h"

#include <atomic>
#include <system_error>
#include <thread>

#include "event_loops/app_observer.h"
#include "event_loops/capture_end.h"
#include "lib/app_state.h"
#include "shell/windows.h"
#include "support/log.h"

namespace tamrix::app_setup {
namespace {

// Once, whichever way the program ends first.
void close_everything(AppState& state) {
  static std::atomic<bool> closed{false};
  if (closed.exchange(true)) return;
  event_loops::end_capture(state, *state.sessions->input_baselines());
  log::info("tamrix_lib", "Open sessions closed - exiting");
}

}  // namespace

bool handle_run_event(shell::Shell& shell, AppState* state, const shell::RunEvent& event) {
  switch (event.kind) {
    case shell::RunEvent::Kind::Reopen:
      shell::show_main_window(shell);
      if (state) state->blocking.lift(shell);
      else shell::hide_overlays(shell);
      return false;
    case shell::RunEvent::Kind::ExitRequested:
      // Only the program's own exit carries a code (Quit in the tray or the
      // page); the tray keeps it alive otherwise.
      if (!event.exit_code) return true;
      if (state) close_everything(*state);
      return false;
    case shell::RunEvent::Kind::EndRequested:
      if (!state) return false;  // nothing is open yet
      end_in_order(shell, *state);
      return true;
    case shell::RunEvent::Kind::DisplayLost:
      // The display is gone: no window to wait for, and nothing to come back to.
      if (state) close_everything(*state);
      return true;
  }
  return false;
}

void end_in_order(shell::Shell& shell, AppState& state) {
  // Off the main thread: closing waits for capture's connection, and the
  // main loop must stay free for a second signal.
  auto end = [&shell, &state] {
    close_everything(state);
    shell.exit(0);
  };
  try {
    std::thread(end).detach();
  } catch (const std::system_error&) {
    end();
  }
}

bool handle_window_event(shell::Shell& shell, std::string_view label, const shell::WindowEvent& event,
                         event_loops::CurrentAppCache& front) {
  // A blocking overlay goes only with its block (an extension, an allowed
  // program in front, the block's end), never by the window manager's close.
  if (label == shell::kLimitOverlay || label == shell::kPomodoroOverlay)
    return event.kind == shell::WindowEvent::Kind::CloseRequested;
  if (label != shell::kMainWindow) return false;
  switch (event.kind) {
    case shell::WindowEvent::Kind::FocusGained:
      // From now on every reader of the cache sees the program itself in front.
      front.set({"com.tamrix.app", "Tamrix", 0});
      return false;
    case shell::WindowEvent::Kind::CloseRequested:
      shell::hide_main_to_tray(shell);
      return true;
    case shell::WindowEvent::Kind::Shown:
    case shell::WindowEvent::Kind::Hidden:
      return false;
  }
  return false;
}

void follow_main_window(AppState* state, const shell::WindowEvent& event) {
  if (!state) return;
  const bool shown = event.kind == shell::WindowEvent::Kind::Shown;
  if (!shown && event.kind != shell::WindowEvent::Kind::Hidden) return;
  if (state->window_shown.exchange(shown) != shown)
    log::debug("tamrix_lib::app_setup", "Main window {}", shown ? "shown" : "hidden");
  state->polling_wake->wake();
}

void main_window_listener(shell::Shell& shell, const shell::WindowEvent& event) {
  if (event.kind == shell::WindowEvent::Kind::FocusGained) shell.emit("app:activated", nullptr);
}

}  // namespace tamrix::app_setup

#pragma once
// The program's four windows and the intents through which everything else
// builds, shows, hides and places them. Every function here only posts to
// the main loop, so any thread may call it, capture's included.
//
// `main` is the shell's own and built at its first show; the two overlays
// and the update window are built on first use and reused until closed.
#include <functional>
#include <string_view>

#include "shell/shell.h"

namespace tamrix::shell {

inline constexpr std::string_view kMainWindow = "main";
inline constexpr std::string_view kPomodoroOverlay = "pomodoro-overlay";
inline constexpr std::string_view kLimitOverlay = "limit-overlay";
inline constexpr std::string_view kUpdateWindow = "update-window";

// How long the main window stays above others after a show, so that it
// surfaces over the program in front.
inline constexpr std::chrono::milliseconds kFrontHold{100};

using OverlayPlacement = Placement;

// Runs with the outcome on the main thread; empty: nobody waits for it.
using Done = std::function<void(shell::Outcome)>;

// Regular policy, main shown, unminimised, focused and on top for
// kFrontHold; `done` runs once the hold is released. No main window: nothing.
void show_main_window(shell::Shell& shell, Done done = {});

// Hides main and drops to the Accessory policy.
void hide_main_to_tray(shell::Shell& shell, Done done = {});

// Places, shows and focuses the limit overlay, building it when missing (a
// build that fails logs an ERROR line).
void show_limit_overlay(shell::Shell& shell, const OverlayPlacement& placement);

// Places, shows and focuses the pomodoro overlay, building it with `title`
// when missing (an existing one keeps the title it was built with). Without
// `blocks` (the end screens, which block nothing) it neither holds the
// keyboard nor stays above a window the user brings forward.
void show_pomodoro_overlay(shell::Shell& shell, std::string_view title, const OverlayPlacement& placement,
                           bool takes_first_click, bool blocks, Done done = {});

// Shows and focuses the pomodoro overlay where it is, when it exists, as
// an end screen (see show_pomodoro_overlay).
void raise_pomodoro_end_screen(shell::Shell& shell);

// Shows and focuses the window where it is, when it exists.
void raise_if_present(shell::Shell& shell, std::string_view label);

// Hides the window when it exists; never closes it.
void hide_if_present(shell::Shell& shell, std::string_view label, Done done = {});

// Closes the window when it exists; its next use builds it again.
void close_if_present(shell::Shell& shell, std::string_view label);

// Hides both overlays.
void hide_overlays(shell::Shell& shell);

// The update window: 340 x 320, centred, fixed size, with a frame; the
// program leaves the taskbar when main is not on screen.
void show_update_window(shell::Shell& shell, bool main_on_screen, Done done);

}  // namespace tamrix::shell

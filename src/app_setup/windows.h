#pragma once
// The program's four windows and the functions through which everything else
// finds, builds, shows, hides and places them. All of them work through the
// Shell, so they may be called from any thread that holds no state lock.
//
// `main` is built by the shell at start and never here; the two overlays and
// the update window are built on first use and reused until closed.
#include <functional>
#include <string_view>
#include <variant>

#include "shell/shell.h"

namespace tamrix::app_setup {

inline constexpr std::string_view kMainWindow = "main";
inline constexpr std::string_view kPomodoroOverlay = "pomodoro-overlay";
inline constexpr std::string_view kLimitOverlay = "limit-overlay";
inline constexpr std::string_view kUpdateWindow = "update-window";

// How long the main window stays above others after a show, so that it
// surfaces over the program in front.
inline constexpr std::chrono::milliseconds kFrontHold{100};

// Over a browser's web-content area (screen points, origin at the top left of
// the main display), leaving its tab strip and toolbar usable.
struct PageArea {
  shell::Rect bounds;
};
struct Maximized {};
// Borderless full screen when built; an existing window is maximized instead.
struct FullScreen {};
using OverlayPlacement = std::variant<PageArea, Maximized, FullScreen>;

// Whether a show function stops at the first failing window operation and
// reports it, or skips it and goes on.
enum class OnFailure { Ignore, Stop };

// For handlers on the main thread (tray, shortcut, reopen): Regular policy,
// show, unminimize, focus, and on top for kFrontHold. Failures are skipped.
void show_main_window(shell::Shell& shell);

// For commands: Regular policy, show, focus, on top; after kFrontHold the hold
// is released and `done` runs (on the main thread) with the first failure.
// No main window: `done` gets success at once.
void show_and_focus_main(shell::Shell& shell, std::function<void(shell::Outcome)> done);

// Hides main and drops to the Accessory policy; a failing hide keeps the policy.
shell::Outcome hide_main_to_tray(shell::Shell& shell);

// Builds `limit-overlay`; false (after an ERROR line) when the shell refused.
bool create_limit_overlay(shell::Shell& shell);

// Places, shows and focuses the limit overlay, building it when missing.
void show_limit_overlay(shell::Shell& shell, const OverlayPlacement& placement);

// Places, shows and focuses the pomodoro overlay, building it with `title`
// when missing (an existing one keeps the title it was built with).
shell::Outcome show_pomodoro_overlay(shell::Shell& shell, std::string_view title, const OverlayPlacement& placement,
                                     bool takes_first_click, OnFailure on_failure = OnFailure::Ignore);

// Hides the window when it exists (a missing one is success); never closes it.
shell::Outcome hide_if_present(shell::Shell& shell, std::string_view label);

// Hides both overlays; failures are skipped.
void hide_overlays(shell::Shell& shell);

// The update window: 340 x 320, centred, fixed size, with a frame.
shell::WindowSpec update_window_spec();

}  // namespace tamrix::app_setup

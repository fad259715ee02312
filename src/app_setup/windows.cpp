#include "app_setup/windows.h"

#include <memory>
#include <string>

#include "support/log.h"

namespace tamrix::app_setup {
namespace {

using shell::Outcome;

constexpr const char* kLifecycleTarget = "tamrix_lib::app_setup::lifecycle";

std::string route_of(std::string_view label) { return "index.html#/" + std::string(label); }

// The blocking surfaces: frameless, see-through, above everything, focused.
shell::WindowSpec overlay_spec(std::string_view label, std::string_view title, const OverlayPlacement& placement,
                               bool takes_first_click) {
  shell::WindowSpec spec;
  spec.label = std::string(label);
  spec.route = route_of(label);
  spec.title = std::string(title);
  spec.decorated = false;
  spec.transparent = true;
  spec.always_on_top = true;
  spec.skip_taskbar = true;
  spec.visible = true;
  spec.focused = true;
  spec.accepts_first_click = takes_first_click;
  if (const auto* area = std::get_if<PageArea>(&placement)) spec.geometry = area->bounds;
  else if (std::holds_alternative<Maximized>(placement)) spec.maximized = true;
  else spec.fullscreen = true;
  return spec;
}

// An existing window: over the page area, or maximized for both other cases.
Outcome apply_placement(shell::Shell& shell, std::string_view label, const OverlayPlacement& placement) {
  if (const auto* area = std::get_if<PageArea>(&placement)) return shell.set_window_geometry(label, area->bounds);
  return shell.maximize_window(label);
}

}  // namespace

void show_main_window(shell::Shell& shell) {
  if (!shell.has_window(kMainWindow)) return;
  shell.set_activation_policy(shell::ActivationPolicy::Regular);
  shell.show_window(kMainWindow);
  shell.unminimize_window(kMainWindow);
  shell.focus_window(kMainWindow);
  shell.set_always_on_top(kMainWindow, true);
  shell.run_on_main_after(kFrontHold, [&shell] { shell.set_always_on_top(kMainWindow, false); });
}

void show_and_focus_main(shell::Shell& shell, std::function<void(Outcome)> done) {
  if (!shell.has_window(kMainWindow)) {
    done(std::nullopt);
    return;
  }
  for (auto step : {+[](shell::Shell& s) { return s.set_activation_policy(shell::ActivationPolicy::Regular); },
                    +[](shell::Shell& s) { return s.show_window(kMainWindow); },
                    +[](shell::Shell& s) { return s.focus_window(kMainWindow); },
                    +[](shell::Shell& s) { return s.set_always_on_top(kMainWindow, true); }}) {
    if (auto failed = step(shell)) {
      done(std::move(failed));
      return;
    }
  }
  shell.run_on_main_after(kFrontHold, [&shell, done = std::move(done)] {
    done(shell.set_always_on_top(kMainWindow, false));
  });
}

Outcome hide_main_to_tray(shell::Shell& shell) {
  if (!shell.has_window(kMainWindow)) return std::nullopt;
  if (auto failed = shell.hide_window(kMainWindow)) return failed;
  return shell.set_activation_policy(shell::ActivationPolicy::Accessory);
}

bool create_limit_overlay(shell::Shell& shell) {
  if (auto failed = shell.create_window(overlay_spec(kLimitOverlay, "Limit Reached", Maximized{}, true))) {
    log::error(kLifecycleTarget, "Failed to create limit overlay: {}", *failed);
    return false;
  }
  return true;
}

void show_limit_overlay(shell::Shell& shell, const OverlayPlacement& placement) {
  if (!shell.has_window(kLimitOverlay) && !create_limit_overlay(shell)) return;
  apply_placement(shell, kLimitOverlay, placement);
  shell.show_window(kLimitOverlay);
  shell.focus_window(kLimitOverlay);
}

Outcome show_pomodoro_overlay(shell::Shell& shell, std::string_view title, const OverlayPlacement& placement,
                              bool takes_first_click, OnFailure on_failure) {
  const bool stop = on_failure == OnFailure::Stop;
  if (shell.has_window(kPomodoroOverlay)) {
    for (auto step : {+[](shell::Shell& s, const OverlayPlacement& p) { return apply_placement(s, kPomodoroOverlay, p); },
                      +[](shell::Shell& s, const OverlayPlacement&) { return s.show_window(kPomodoroOverlay); },
                      +[](shell::Shell& s, const OverlayPlacement&) { return s.focus_window(kPomodoroOverlay); }}) {
      auto failed = step(shell, placement);
      if (failed && stop) return failed;
    }
    return std::nullopt;
  }
  if (auto failed = shell.create_window(overlay_spec(kPomodoroOverlay, title, placement, takes_first_click)))
    return stop ? failed : std::nullopt;
  shell.focus_window(kPomodoroOverlay);
  return std::nullopt;
}

Outcome hide_if_present(shell::Shell& shell, std::string_view label) {
  if (!shell.has_window(label)) return std::nullopt;
  return shell.hide_window(label);
}

void hide_overlays(shell::Shell& shell) {
  hide_if_present(shell, kLimitOverlay);
  hide_if_present(shell, kPomodoroOverlay);
}

shell::WindowSpec update_window_spec() {
  shell::WindowSpec spec;
  spec.label = std::string(kUpdateWindow);
  spec.route = route_of(kUpdateWindow);
  spec.title = "Software Update";
  spec.geometry = {0, 0, 340, 320};
  spec.centered = true;
  spec.resizable = false;
  spec.visible = true;
  spec.focused = true;
  return spec;
}

}  // namespace tamrix::app_setup

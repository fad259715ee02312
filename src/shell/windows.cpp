#include "shell/windows.h"

#include <string>

#include "support/log.h"

namespace tamrix::shell {
namespace {

constexpr const char* kLifecycleTarget = "tamrix_lib::app_setup::lifecycle";

std::string route_of(std::string_view label) { return "index.html#/" + std::string(label); }

// The blocking surfaces: frameless, see-through, above everything, focused.
shell::WindowSpec overlay_spec(std::string_view label, std::string_view title, bool takes_first_click) {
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
  return spec;
}

WindowIntent intent(WindowIntent::Kind kind, std::string_view label) {
  WindowIntent out;
  out.kind = kind;
  out.label = std::string(label);
  return out;
}

}  // namespace

void show_main_window(shell::Shell& shell, Done done) {
  auto show = intent(WindowIntent::Kind::Show, kMainWindow);
  show.policy = shell::ActivationPolicy::Regular;
  show.front_hold = kFrontHold;
  shell.apply(std::move(show), std::move(done));
}

void hide_main_to_tray(shell::Shell& shell, Done done) {
  auto hide = intent(WindowIntent::Kind::Hide, kMainWindow);
  hide.policy = shell::ActivationPolicy::Accessory;
  shell.apply(std::move(hide), std::move(done));
}

void show_limit_overlay(shell::Shell& shell, const OverlayPlacement& placement) {
  auto show = intent(WindowIntent::Kind::Show, kLimitOverlay);
  show.spec = overlay_spec(kLimitOverlay, "Limit Reached", true);
  show.placement = placement;
  show.blocks = true;
  shell.apply(std::move(show), [](shell::Outcome failed) {
    if (failed) log::error(kLifecycleTarget, "Failed to create limit overlay: {}", *failed);
  });
}

void show_pomodoro_overlay(shell::Shell& shell, std::string_view title, const OverlayPlacement& placement,
                           bool takes_first_click, bool blocks, Done done) {
  auto show = intent(WindowIntent::Kind::Show, kPomodoroOverlay);
  show.spec = overlay_spec(kPomodoroOverlay, title, takes_first_click);
  show.placement = placement;
  show.blocks = blocks;
  shell.apply(std::move(show), std::move(done));
}

void raise_pomodoro_end_screen(shell::Shell& shell) {
  auto show = intent(WindowIntent::Kind::Show, kPomodoroOverlay);
  show.blocks = false;
  shell.apply(std::move(show));
}

void raise_if_present(shell::Shell& shell, std::string_view label) {
  shell.apply(intent(WindowIntent::Kind::Show, label));
}

void hide_if_present(shell::Shell& shell, std::string_view label, Done done) {
  shell.apply(intent(WindowIntent::Kind::Hide, label), std::move(done));
}

void close_if_present(shell::Shell& shell, std::string_view label) {
  shell.apply(intent(WindowIntent::Kind::Close, label));
}

void hide_overlays(shell::Shell& shell) {
  hide_if_present(shell, kLimitOverlay);
  hide_if_present(shell, kPomodoroOverlay);
}

void show_update_window(shell::Shell& shell, bool main_on_screen, Done done) {
  auto show = intent(WindowIntent::Kind::Show, kUpdateWindow);
  shell::WindowSpec spec;
  spec.label = std::string(kUpdateWindow);
  spec.route = route_of(kUpdateWindow);
  spec.title = "Software Update";
  spec.geometry = {0, 0, 340, 320};
  spec.centered = true;
  spec.resizable = false;
  spec.visible = true;
  spec.focused = true;
  show.spec = std::move(spec);
  // Only the update window on screen: no taskbar entry for the program.
  if (!main_on_screen) show.policy = shell::ActivationPolicy::Accessory;
  shell.apply(std::move(show), std::move(done));
}

}  // namespace tamrix::shell

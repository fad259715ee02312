#include "services/blocking/blocking.h"

#include "services/pomodoro_timer/blocking.h"
#include "services/pomodoro_timer/events.h"
#include "shell/windows.h"
#include "support/log.h"
#include "tracking/classification.h"

namespace tamrix::services::blocking {
namespace {

constexpr std::string_view kTarget = "tamrix_lib::event_loops::browser_polling_thread";

// "limit:blocked": the fifteen keys the overlay reads, goalId to timeWindowEnd.
Json limit_blocked_payload(const LimitBlock& block) {
  const auto& g = block.goal;
  return support::to_json(LimitBlockedPayload{.goal_id = g.id,
                                              .goal_name = g.name,
                                              .app_name = block.app_name,
                                              .bundle_id = block.bundle_id,
                                              .sub_app = block.sub_app,
                                              .target_type = g.target_type,
                                              .target_display_name = g.target_display_name,
                                              .sub_target_display_name = g.sub_target_display_name,
                                              .limit_ms = g.limit_ms,
                                              .current_ms = block.progress.current_ms,
                                              .percentage = block.progress.percentage,
                                              .period = g.period,
                                              .allow_extensions = g.allow_extensions,
                                              .time_window_start = g.time_window_start,
                                              .time_window_end = g.time_window_end});
}

}  // namespace

LimitBlock limit_block_for(const goals::Goal& goal, int64_t usage_ms, std::string app_name, std::string bundle_id,
                           std::optional<std::string> sub_app) {
  goals::GoalProgress progress;
  progress.goal = goal;
  progress.current_ms = usage_ms;
  progress.percentage = goals::usage_percentage(usage_ms, goal.limit_ms);
  progress.is_exceeded = true;
  progress.is_achieved = false;
  progress.remaining_ms = 0;
  return LimitBlock{goal, std::move(progress), std::move(app_name), std::move(bundle_id), std::move(sub_app)};
}

Json limit_block_to_json(const LimitBlock& b) { return support::to_json(b); }

std::optional<LimitBlock> Blocking::limit_block() const {
  std::lock_guard lock(mutex_);
  return limit_;
}

void Blocking::set(std::optional<LimitBlock> block) {
  std::lock_guard lock(mutex_);
  limit_ = std::move(block);
}

void Blocking::block(shell::Shell& shell, LimitBlock block, std::optional<shell::Rect> page_area) {
  const auto payload = limit_blocked_payload(block);
  set(std::move(block));
  shell::hide_if_present(shell, shell::kPomodoroOverlay);
  shell::OverlayPlacement placement = shell::Maximized{};
  if (page_area) placement = shell::PageArea{*page_area};
  shell::show_limit_overlay(shell, placement);
  shell.emit("limit:blocked", payload);
}

void Blocking::block_in_front(shell::Shell& shell, LimitBlock block) {
  const auto payload = limit_blocked_payload(block);
  const std::string goal = block.goal.name;
  set(std::move(block));
  // Asked on the main loop, where the answer costs no wait: an overlay on
  // screen is left where it is.
  shell.run_on_main([&shell, goal] {
    const auto shown = shell.is_window_visible(shell::kLimitOverlay);
    if (shown.value_or(false)) return;
    // A missing overlay is built shown, which is no news.
    if (shown) log::info(kTarget, "Showing limit overlay for {}", goal);
    shell::show_limit_overlay(shell, shell::Maximized{});
  });
  shell.emit("limit:blocked", payload);
}

void Blocking::cover(shell::Shell& shell, pomodoro_timer::SharedTimer& timer, const pomodoro_timer::FocusedApp& focused,
                     const pomodoro_timer::FocusCheck& check) {
  shell::OverlayPlacement placement = shell::Maximized{};
  if (focused.page_area && tracking::is_browser_app(focused.bundle_id)) placement = shell::PageArea{*focused.page_area};
  shell::show_pomodoro_overlay(shell, "Focus Mode", placement, true, true);
  {
    auto t = timer.write();
    t->state.blocked_app_name = focused.app_name;
    t->state.blocked_sub_app = focused.sub_app;
  }
  pomodoro_timer::emit_blocked(shell, {focused.app_name, focused.bundle_id, check.is_long_break,
                                       check.remaining_seconds, check.status, true, focused.sub_app});
}

void Blocking::cover_screen(shell::Shell& shell, shell::Done done) {
  shell::show_pomodoro_overlay(shell, "Focus Mode", shell::FullScreen{}, false, true, std::move(done));
}

void Blocking::show_break(shell::Shell& shell, uint64_t remaining_seconds, bool is_long_break) {
  namespace timer = pomodoro_timer;
  shell::show_pomodoro_overlay(shell, "Break Time", shell::Maximized{}, false, true);
  timer::emit_blocked(shell, timer::screen_payload("Break Time", timer::status::kBreak, remaining_seconds, is_long_break));
}

void Blocking::show_completed(shell::Shell& shell) {
  namespace timer = pomodoro_timer;
  shell::show_pomodoro_overlay(shell, "Congratulations!", shell::Maximized{}, false, false);
  timer::emit_blocked(shell, timer::screen_payload("Completed", timer::status::kCompleted, 0, false));
}

void Blocking::show_session_ended(shell::Shell& shell) {
  namespace timer = pomodoro_timer;
  if (!shell.is_window_visible(shell::kPomodoroOverlay)) return;
  shell::raise_pomodoro_end_screen(shell);
  timer::emit_blocked(shell, timer::screen_payload("Session Ended", timer::status::kCompleted, 0, false));
}

void Blocking::raise_cover(shell::Shell& shell) { shell::raise_if_present(shell, shell::kPomodoroOverlay); }

void Blocking::uncover(shell::Shell& shell, shell::Done done) {
  shell::hide_if_present(shell, shell::kPomodoroOverlay, std::move(done));
}

void Blocking::close_cover(shell::Shell& shell) { shell::close_if_present(shell, shell::kPomodoroOverlay); }

void Blocking::hide_limit(shell::Shell& shell, shell::Done done) {
  shell::hide_if_present(shell, shell::kLimitOverlay, std::move(done));
}

void Blocking::lift(shell::Shell& shell) {
  shell::hide_if_present(shell, shell::kPomodoroOverlay);
  shell::hide_if_present(shell, shell::kLimitOverlay);
  set(std::nullopt);
}

void Blocking::lift_limit() { set(std::nullopt); }

void Blocking::hide_for_other_target(shell::Shell& shell, const std::string& bundle_id,
                                     const std::optional<std::string>& sub_app) {
  bool other;
  {
    std::lock_guard lock(mutex_);
    other = limit_ && (limit_->bundle_id != bundle_id || limit_->sub_app != sub_app);
  }
  if (other) shell::hide_if_present(shell, shell::kLimitOverlay);
}

}  // namespace tamrix::services::blocking

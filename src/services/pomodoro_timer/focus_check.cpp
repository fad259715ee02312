#include "services/pomodoro_timer/focus_check.h"

#include "services/blocking/blocking.h"
#include "services/pomodoro_timer/blocking.h"
#include "services/pomodoro_timer/events.h"
#include "support/debug_format.h"
#include "support/log.h"
#include "support/utf8.h"
#include "tracking/classification.h"
#include "tracking/sub_app.h"
#include "types/defaults/resolution.h"

namespace tamrix::services::pomodoro_timer {

bool FocusCheck::links() const { return status == status::kRunning || status == status::kBreak; }

FocusCheck decide_focus(const SharedTimer& timer, const FocusedApp& focused) {
  FocusCheck check;
  {
    auto t = timer.read();
    check.decision = should_block_app(*t, focused.bundle_id, focused.sub_app, focused.category);
    check.status = t->state.status;
    check.remaining_seconds = t->state.remaining_seconds;
    check.is_long_break = t->state.is_long_break;
    check.manually_stopped = t->state.manually_stopped;
    check.session_id = t->session_id;
    log::info("tamrix_lib::event_loops::focus_observer_thread",
              "Pomodoro blocking check: app={}, sub_app={}, category={}, status={}, should_block={}",
              focused.bundle_id, support::debug_optional(focused.sub_app), focused.category, check.status,
              check.decision);
  }
  // The end screen of a stop stays up until the user dismisses it.
  check.stopped = check.status == status::kCompleted && check.manually_stopped;
  return check;
}

FocusCheck check_focused_app(SharedTimer& timer, shell::Shell& shell, const FocusedApp& focused) {
  FocusCheck check = decide_focus(timer, focused);
  if (check.stopped || !check.decision) return check;
  check.blocks = true;
  blocking::Blocking::cover(shell, timer, focused, check);
  return check;
}

void check_front_app(SharedTimer& timer, shell::Shell& shell, platform::Platform& platform, database::Pool& pool,
                     types::defaults::SharedCategoryCache& categories,
                     const platform::Application& front) {
  const auto sanitized = [](const std::optional<std::string>& text) -> std::optional<std::string> {
    if (!text) return std::nullopt;
    return support::sanitize_utf8(*text);
  };
  FocusedApp focused;
  focused.bundle_id = support::sanitize_utf8(front.bundle_id);
  focused.app_name = front.name.empty() ? "Unknown" : support::sanitize_utf8(front.name);
  const auto title = sanitized(platform.focused_window_title(front.pid));
  std::optional<std::string> url;
  if (tracking::is_browser_app(focused.bundle_id))
    url = sanitized(platform.browser_address(front.pid, focused.bundle_id));
  focused.sub_app = tracking::sub_app_of(focused.bundle_id, title, url);
  focused.category = types::defaults::resolve_category(categories, pool, focused.bundle_id, focused.sub_app);
  const FocusCheck check = check_focused_app(timer, shell, focused);
  if (!check.blocks && !check.stopped) blocking::Blocking::uncover(shell);
}

}  // namespace tamrix::services::pomodoro_timer

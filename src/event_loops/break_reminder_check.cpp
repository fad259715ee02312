#include "event_loops/break_reminder_check.h"

#include "lib/app_state.h"
#include "shell/shell.h"
#include "support/clock.h"
#include "support/log.h"

namespace tamrix::event_loops {

void run_break_reminder_check(AppState& state, shell::Shell& shell) {
  const int64_t threshold = state.settings.read()->break_reminder_ms;
  if (threshold <= 0) return;
  const auto due = state.sessions->take_break_notice(threshold, support::clock().monotonic_ms());
  if (!due) return;
  const auto& notice = due->notice;
  // Said sent only once the desktop took it.
  shell.spawn_task([&shell, notice, app = due->app_name.value_or("an app")] {
    if (auto failed = shell.notify(notice.title, notice.body, "default")) {
      log::warn("tamrix_lib::event_loops::break_reminder_check", "Failed to show break notification #{}: {}", notice.number,
                *failed);
      return;
    }
    log::info("tamrix_lib::event_loops::break_reminder_check", "\u2705 [BREAK] Notification #{} sent - '{}' - {} ({} min total)",
              notice.number, notice.title, app, notice.minutes);
  });
}

}  // namespace tamrix::event_loops

#include "event_loops/break_reminder_check.h"

#include "lib/app_state.h"
#include "services/activity_tracker/break_reminder.h"
#include "shell/shell.h"
#include "support/clock.h"
#include "support/log.h"

namespace tamrix::event_loops {

void run_break_reminder_check(AppState& state, shell::Shell& shell) {
  const int64_t threshold = state.settings.read()->break_reminder_ms;
  if (threshold <= 0) return;
  auto tracker = state.activity_tracker.write();
  const auto app_name = tracker->current_app ? std::optional<std::string>(tracker->current_app->name) : std::nullopt;
  const auto notice = services::activity_tracker::due_break_notice(tracker->break_reminder, threshold,
                                                                    support::clock().monotonic_ms(), app_name);
  if (!notice) return;
  shell.spawn_task([&shell, title = notice->title, body = notice->body] { shell.notify(title, body, "default"); });
  log::info("tamrix_lib::event_loops::break_reminder_check", "\u2705 [BREAK] Notification #{} sent - '{}' - {} ({} min total)",
            notice->number, notice->title, app_name.value_or("an app"), notice->minutes);
  services::activity_tracker::note_break_notice_sent(tracker->break_reminder, support::clock().monotonic_ms());
}

}  // namespace tamrix::event_loops

#include "services/activity_tracker/break_reminder.h"

#include <fmt/format.h>

#include <algorithm>

#include "support/clock.h"
#include "support/debug_format.h"
#include "support/log.h"

namespace tamrix::services::activity_tracker {
namespace {

constexpr std::string_view kTarget = "tamrix_lib::services::activity_tracker::break_reminder";

}  // namespace

void start_break_timer(BreakReminder& reminder) {
  if (reminder.start_time) return;
  reminder.start_time = support::clock().monotonic_ms();
  log::info(kTarget, "[BREAK] Timer started (start_time={})", support::debug_optional(reminder.start_time));
}

void reset_break_timer(BreakReminder& reminder) {
  log::info(kTarget, "[BREAK] Timer reset (was: start_time={}, accumulated={}s)",
            support::debug_optional(reminder.start_time), reminder.accumulated_secs);
  reminder.start_time.reset();
  reminder.last_notification_time.reset();
  reminder.timer_sub_app.reset();
  reminder.accumulated_secs = 0;
}

bool on_sub_app_change(BreakReminder& reminder, const std::optional<std::string>& sub_app) {
  if (reminder.timer_sub_app == sub_app) return false;
  log::debug(kTarget, "[BREAK] Sub-app changed: {} \u2192 {}, resetting timer",
             support::debug_optional(reminder.timer_sub_app), support::debug_optional(sub_app));
  reset_break_timer(reminder);
  reminder.timer_sub_app = sub_app;
  return true;
}

int64_t total_ms(const BreakReminder& reminder, int64_t now) {
  if (!reminder.start_time) return 0;
  return (reminder.accumulated_secs + (now - *reminder.start_time) / 1000) * 1000;
}

void note_break_notice_sent(BreakReminder& reminder, int64_t now) { reminder.last_notification_time = now; }

std::optional<BreakNotice> due_break_notice(const BreakReminder& reminder, int64_t threshold, int64_t now,
                                            const std::optional<std::string>& app_name) {
  if (!reminder.start_time) {
    log::info(kTarget, "[BREAK] should_notify=false: timer not running (user idle or switched apps)");
    return std::nullopt;
  }
  const int64_t total = total_ms(reminder, now);
  log::info(kTarget, "[BREAK] should_notify check: total_ms={}, threshold_ms={}", total, threshold);
  if (total < threshold) return std::nullopt;
  const int64_t threshold_count = total / threshold;
  if (!reminder.last_notification_time) {
    log::info(kTarget, "[BREAK] should_notify=true: first notification (total_ms={}, threshold_ms={})", total,
              threshold);
  } else {
    const int64_t since_last = now - *reminder.last_notification_time;
    const bool due = since_last >= threshold;
    log::info(kTarget, "[BREAK] should_notify={}: time_since_last={}ms, threshold_ms={}, threshold_count={}", due,
              since_last, threshold, threshold_count);
    if (!due) return std::nullopt;
  }

  BreakNotice notice;
  notice.number = std::max<int64_t>(1, total / threshold);
  const std::string app = app_name.value_or("an app");
  const int64_t m = threshold / 60000;
  notice.minutes = notice.number * m;
  const auto minutes = [](int64_t n) { return fmt::format("{} minute{}", n, n == 1 ? "" : "s"); };
  if (notice.number == 1) {
    notice.title = "Time for a Break!";
    notice.body = fmt::format("You've been using {} for {}. Take a moment to rest your eyes and stretch!", app, minutes(m));
  } else {
    notice.title = "Still Working? Take a Break!";
    notice.body = fmt::format("You've been using {} for {} without a break. Your eyes and body need rest!", app,
                              minutes(notice.minutes));
  }
  return notice;
}

}  // namespace tamrix::services::activity_tracker

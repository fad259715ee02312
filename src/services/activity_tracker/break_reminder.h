#pragma once
// The break timer: it runs while the user stays in one application and one
// sub-application and is active, and is reset when any of these changes or
// the user goes idle. Held by the ActivityTracker, so guarded by its lock.
//
//   interval 30 min, uninterrupted work → reminders at 30, 60, 90 min,
//   numbered 1, 2, 3; every reset starts the series again at 1.
#include <cstdint>
#include <optional>
#include <string>

namespace tamrix::services::activity_tracker {

// Its times are monotonic ms: a machine asleep or a clock set by hand is no
// time worked.
struct BreakReminder {
  std::optional<int64_t> start_time;  // absent: stopped
  std::optional<int64_t> last_notification_time;
  std::optional<std::string> timer_sub_app;
  int64_t accumulated_secs = 0;
};

// Starts a stopped timer at the current time; a running one is left alone.
void start_break_timer(BreakReminder& reminder);
// Stops the timer and forgets the series and the sub-application.
void reset_break_timer(BreakReminder& reminder);
// True (after a reset) when `sub_app` differs from the stored one; the
// caller starts the timer again while tracking.
bool on_sub_app_change(BreakReminder& reminder, const std::optional<std::string>& sub_app);

// Worked time in whole seconds at monotonic `now`, as milliseconds.
int64_t total_ms(const BreakReminder& reminder, int64_t now);

struct BreakNotice {
  std::string title;
  std::string body;
  int64_t number = 1;  // n: total / interval
  int64_t minutes = 0;  // n × interval minutes
};

// The reminder to post when one is due at `now` (interval `threshold_ms` >
// 0), logging the decision; none when not due.
std::optional<BreakNotice> due_break_notice(const BreakReminder& reminder, int64_t threshold_ms, int64_t now,
                                            const std::optional<std::string>& app_name);

// The reminder was posted at `now`.
void note_break_notice_sent(BreakReminder& reminder, int64_t now);

}  // namespace tamrix::services::activity_tracker

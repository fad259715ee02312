#include "services/pomodoro_timer/tick.h"

#include <fmt/format.h>

#include "services/blocking/blocking.h"
#include "services/front_app.h"
#include "services/pomodoro_timer/events.h"
#include "services/pomodoro_timer/focus_check.h"
#include "services/pomodoro_timer/records.h"
#include "support/clock.h"
#include "support/log.h"

namespace tamrix::services::pomodoro_timer {
namespace {

constexpr std::string_view kTarget = "tamrix_lib::services::pomodoro_timer::tick";
constexpr std::string_view kLoopTarget = "tamrix_lib::event_loops::browser_polling_thread";
constexpr std::string_view kHelpers = "tamrix_lib::commands::pomodoro::helpers";

uint64_t length_of(int32_t seconds) { return static_cast<uint64_t>(static_cast<int64_t>(seconds)); }

// Step 3 of a run: counts down, or ends the phase that has run out.
void count_down(PomodoroState& s) {
  if (s.status != status::kRunning && s.status != status::kBreak) return;
  if (s.remaining_seconds > 0) {
    s.remaining_seconds -= 1;
    s.elapsed_seconds += 1;
    return;
  }
  const auto& c = s.config;
  if (s.status == status::kRunning) {
    s.total_focus_seconds_spent += length_of(c.duration_seconds);
    s.status = std::string(status::kBreak);
    s.completed_sessions += 1;
    s.is_long_break = s.current_session_number >= static_cast<uint32_t>(c.sessions_before_long_break);
    s.remaining_seconds = length_of(s.is_long_break ? c.long_break_seconds : c.break_seconds);
    s.elapsed_seconds = 0;
  } else if (!s.is_long_break) {
    s.total_break_seconds_spent += length_of(c.break_seconds);
    s.status = std::string(status::kRunning);
    s.current_session_number += 1;
    s.remaining_seconds = length_of(c.duration_seconds);
    s.elapsed_seconds = 0;
  } else {
    s.total_break_seconds_spent += length_of(c.long_break_seconds);
    s.status = std::string(status::kCompleted);
    s.elapsed_seconds = 0;
  }
}

void log_phase_end(const std::string& old_status, const PomodoroState& s) {
  if (old_status == status::kRunning) {
    log::info(kTarget, "Work session {} complete ({}s focus), starting {}s {} break", s.current_session_number,
              s.total_focus_seconds_spent, s.remaining_seconds, s.is_long_break ? "long" : "short");
  } else if (s.status == status::kRunning) {
    log::info(kTarget, "Break complete, starting work session {}, total break time: {}s", s.current_session_number,
              s.total_break_seconds_spent);
  } else {
    log::info(kTarget, "Pomodoro complete! {} work sessions finished, total break time: {}s", s.completed_sessions,
              s.total_break_seconds_spent);
  }
}

// Step 5 as one change: the interval of the phase that ended closes with
// its configured length and the next phase's interval opens.
void keep_intervals(database::ChangeQueue& queue, PomodoroTimer& t, const PomodoroState& s, int64_t old_length,
                    int64_t now) {
  struct Next {
    IntervalType type;
    uint32_t sequence;
    int64_t planned_ms;
  };
  std::optional<Next> next;
  if (s.status == status::kRunning) {
    next = Next{IntervalType::Focus, t.focus_interval_seq + 1, static_cast<int64_t>(s.config.duration_seconds) * 1000};
  } else if (s.status == status::kBreak) {
    const int32_t length = s.is_long_break ? s.config.long_break_seconds : s.config.break_seconds;
    next = Next{s.is_long_break ? IntervalType::LongBreak : IntervalType::ShortBreak, t.break_interval_seq + 1,
                static_cast<int64_t>(length) * 1000};
  }
  database::Change change;
  change.at = now;
  change.target = std::string(kHelpers);
  const auto ended = t.current_interval_id;
  if (ended) change.statements.push_back(complete_interval(*ended, old_length * 1000, now));
  std::optional<int64_t> opened;
  if (next) {
    opened = queue.next_id("pomodoro_intervals");
    change.statements.push_back(
        insert_interval(*opened, *t.session_id, next->type, next->sequence, next->planned_ms, now));
  }
  if (!change.statements.empty()) queue.keep(std::move(change));
  if (ended) log::info(kHelpers, "Completed interval {} with {}ms", *ended, old_length * 1000);
  if (next) {
    log::info(kHelpers, "Created {} interval #{} for session {}", support::text_of(next->type), next->sequence,
              *t.session_id);
    (next->type == IntervalType::Focus ? t.focus_interval_seq : t.break_interval_seq) = next->sequence;
  }
  t.current_interval_id = opened;
}

}  // namespace

std::string countdown_text(uint64_t seconds) { return fmt::format("{:02}:{:02}", seconds / 60, seconds % 60); }

std::optional<std::string> tray_title(const std::string& s, uint64_t remaining, bool is_long_break) {
  if (s == status::kIdle || s == status::kPaused) return std::string();
  if (s == status::kRunning) return "\U0001F3AF " + countdown_text(remaining);
  if (s == status::kBreak) return (is_long_break ? "\U0001F334 " : "\u2615 ") + countdown_text(remaining);
  if (s == status::kCompleted) return std::string("\U0001F389 Done!");
  return std::nullopt;
}

void tick(SharedTimer& timer, database::ChangeQueue& queue, database::Pool& pool,
          types::defaults::SharedCategoryCache& categories, shell::Shell& shell, platform::Platform* platform) {
  const int64_t now = support::clock().now_ms();
  PomodoroState snapshot;
  bool counting = false;
  bool changed = false;
  {
    auto t = timer.write();
    const std::string old_status = t->state.status;
    const int64_t old_length = phase_length(t->state);
    counting = old_status == status::kRunning || old_status == status::kBreak;
    PomodoroState next = t->state;
    count_down(next);
    changed = next.status != old_status;
    // The phase moves on at once; its rows follow once the database takes them.
    if (changed && t->session_id) keep_intervals(queue, *t, next, old_length, now);
    t->state = std::move(next);
    if (changed) log_phase_end(old_status, t->state);
    snapshot = t->state;
  }
  if (changed) queue.write_waiting();

  if (counting || changed) emit_status_changed(shell, snapshot);

  // A command may have changed the status since; the tray and the overlay
  // follow the status as it is now.
  const std::string current = timer.read()->state.status;
  if (auto title = tray_title(current, snapshot.remaining_seconds, snapshot.is_long_break))
    shell.set_tray_title(*title);

  if (current == status::kIdle) {
    blocking::Blocking::close_cover(shell);
  } else if (!changed) {
    return;
  } else if (current == status::kBreak) {
    blocking::Blocking::show_break(shell, snapshot.remaining_seconds, snapshot.is_long_break);
  } else if (current == status::kCompleted && !snapshot.manually_stopped) {
    blocking::Blocking::show_completed(shell);
  } else if (current == status::kRunning) {
    if (auto app_in_front = get_topmost_non_tamrix_app(platform)) {
      log::info(kLoopTarget, "Break ended: triggering overlay check for app: {}", app_in_front->bundle_id);
      check_front_app(timer, shell, *platform, pool, categories, *app_in_front);
    } else {
      log::info(kLoopTarget, "Break ended: no target app found, hiding overlay");
      blocking::Blocking::uncover(shell);
    }
  }
}

}  // namespace tamrix::services::pomodoro_timer

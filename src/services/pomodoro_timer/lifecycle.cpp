#include "services/pomodoro_timer/lifecycle.h"

#include <limits>

#include "services/pomodoro_timer/records.h"
#include "support/clock.h"
#include "support/log.h"

namespace tamrix::services::pomodoro_timer {
namespace {

constexpr std::string_view kTarget = "tamrix_lib::services::pomodoro_timer::lifecycle";

bool is_active(const PomodoroState& s) {
  return s.status == status::kRunning || s.status == status::kPaused || s.status == status::kBreak;
}

uint64_t length_of(int32_t seconds) { return static_cast<uint64_t>(static_cast<int64_t>(seconds)); }

// Books the time spent in the phase that is being cut short: focus time while
// running, break time during a break, nothing while paused (the pause already
// stopped the countdown). Answers the seconds spent in the phase.
uint64_t book_partial_phase(PomodoroState& s) {
  if (!is_active(s)) return 0;
  const uint64_t spent = seconds_spent_in_phase(s);
  if (s.status == status::kRunning) s.total_focus_seconds_spent += spent;
  if (s.status == status::kBreak) s.total_break_seconds_spent += spent;
  return spent;
}

SessionTotals totals_of(const PomodoroState& s) {
  return {s.completed_sessions, s.total_focus_seconds_spent, s.total_break_seconds_spent};
}

// A start over a pomodoro closes that pomodoro's own rows, so none stays
// "running" to be mistaken for the new one later.
void close_previous(database::ChangeQueue& queue, PomodoroTimer& t, int64_t now) {
  if (!t.session_id) return;
  const bool active = is_active(t.state);
  const uint64_t spent = book_partial_phase(t.state);
  if (active && t.current_interval_id) skip_interval(queue, *t.current_interval_id, static_cast<int64_t>(spent) * 1000, now);
  close_session_row(queue, *t.session_id, active ? "cancelled" : "completed", now, totals_of(t.state));
  log::info(kTarget, "Previous pomodoro session {} closed as {}", *t.session_id, active ? "cancelled" : "completed");
}

void reset(PomodoroTimer& t, const PomodoroConfig& config, int64_t now) {
  PomodoroState s;
  s.status = std::string(status::kRunning);
  s.config = config;
  s.config.block_overlay_enabled = true;
  s.start_time = now;
  s.remaining_seconds = length_of(config.duration_seconds);
  t.state = std::move(s);
  t.session_id.reset();
  t.current_interval_id.reset();
  t.linked_app_session_id.reset();
  t.focus_interval_seq = 1;
  t.break_interval_seq = 0;

  size_t apps = 0, categories = 0;
  for (const auto& target : config.allowed_targets) {
    if (target.type == "app") ++apps;
    if (target.type == "category") ++categories;
  }
  t.allowed_apps.clear();
  t.allowed_categories.clear();
  t.allowed_apps.reserve(apps);
  t.allowed_categories.reserve(categories);
  for (const auto& target : config.allowed_targets) {
    if (target.type == "app") t.allowed_apps.insert(target.value);
    if (target.type == "category") t.allowed_categories.insert(ascii_lower(target.value));
  }
}

StartResult start_locked(PomodoroTimer* t, database::ChangeQueue& queue, const PomodoroConfig& config,
                         int64_t now) {
  close_previous(queue, *t, now);
  reset(*t, config, now);
  log::info(kTarget, "Pomodoro started: {}s focus, {}s break, {}s long break, {} sessions", config.duration_seconds,
            config.break_seconds, config.long_break_seconds, config.sessions_before_long_break);

  const int64_t session = insert_session_row(queue, t->state.config, now);
  t->session_id = session;
  t->current_interval_id = create_interval(queue, session, IntervalType::Focus, t->focus_interval_seq,
                                           static_cast<int64_t>(config.duration_seconds) * 1000, now);
  return {t->state, session};
}

PomodoroState skip_focus_locked(PomodoroTimer* t, database::ChangeQueue& queue, int64_t now) {
  auto& s = t->state;
  if (s.status != status::kRunning) return s;

  const uint64_t focused = seconds_spent_in_phase(s);
  s.total_focus_seconds_spent += focused;
  s.completed_sessions += 1;
  log::info(kTarget, "Focus skipped after {}s, total focus time: {}s", focused, s.total_focus_seconds_spent);

  s.status = std::string(status::kBreak);
  s.is_long_break = s.current_session_number >= static_cast<uint32_t>(s.config.sessions_before_long_break);
  s.remaining_seconds = length_of(s.is_long_break ? s.config.long_break_seconds : s.config.break_seconds);
  s.elapsed_seconds = 0;
  s.blocked_app_name.reset();
  s.blocked_sub_app.reset();
  log::info(kTarget, "Started {}s {} break after skipping focus", s.remaining_seconds,
            s.is_long_break ? "long" : "short");
  PomodoroState copy = s;

  if (t->session_id) {
    t->break_interval_seq += 1;
    if (t->current_interval_id)
      skip_interval(queue, *t->current_interval_id, static_cast<int64_t>(focused) * 1000, now);
    t->current_interval_id =
        create_interval(queue, *t->session_id, s.is_long_break ? IntervalType::LongBreak : IntervalType::ShortBreak,
                        t->break_interval_seq, static_cast<int64_t>(s.remaining_seconds) * 1000, now);
  }
  return copy;
}

PomodoroState skip_break_locked(PomodoroTimer* t, database::ChangeQueue& queue, int64_t now) {
  auto& s = t->state;
  if (s.status != status::kBreak) return s;

  const uint64_t skipped = seconds_spent_in_phase(s);
  s.total_break_seconds_spent += skipped;
  log::info(kTarget, "Break skipped after {}s, total break time: {}s", skipped, s.total_break_seconds_spent);

  s.status = std::string(status::kRunning);
  if (s.is_long_break) {
    s.completed_sessions = 0;
    s.current_session_number = 1;
  } else {
    s.current_session_number += 1;
  }
  s.remaining_seconds = length_of(s.config.duration_seconds);
  s.elapsed_seconds = 0;
  s.is_long_break = false;
  s.blocked_app_name.reset();
  s.blocked_sub_app.reset();
  log::info(kTarget, "Break skipped, started work session {}", s.current_session_number);
  PomodoroState copy = s;

  if (t->session_id) {
    t->focus_interval_seq += 1;
    if (t->current_interval_id)
      skip_interval(queue, *t->current_interval_id, static_cast<int64_t>(skipped) * 1000, now);
    t->current_interval_id = create_interval(queue, *t->session_id, IntervalType::Focus, t->focus_interval_seq,
                                           static_cast<int64_t>(s.config.duration_seconds) * 1000, now);
  }
  return copy;
}

// Runs `change` under the timer's write lock, then writes the rows it kept:
// a busy database holds up nothing.
template <typename Change>
auto then_written(SharedTimer& timer, database::ChangeQueue& queue, Change&& change) {
  decltype(change(nullptr)) result;
  {
    auto t = timer.write();
    result = change(&*t);
  }
  queue.write_waiting();
  return result;
}

}  // namespace

std::optional<PomodoroConfig> effective_config(const PomodoroStartInput& in, std::string& error) {
  auto negative = [&](const char* name, int32_t value) {
    if (value >= 0) return false;
    error = std::string(name) + " must not be negative (got " + std::to_string(value) + ")";
    return true;
  };
  PomodoroConfig c;
  c.duration_seconds = in.duration_seconds.value_or(1500);
  c.break_seconds = in.break_seconds.value_or(300);
  if (negative("durationSeconds", c.duration_seconds) || negative("breakSeconds", c.break_seconds)) return std::nullopt;
  if (in.long_break_seconds) {
    c.long_break_seconds = *in.long_break_seconds;
    if (negative("longBreakSeconds", c.long_break_seconds)) return std::nullopt;
  } else {
    const int64_t derived = 3 * static_cast<int64_t>(c.break_seconds);
    if (derived > std::numeric_limits<int32_t>::max()) {
      error =
          "breakSeconds is too large to derive longBreakSeconds from it (got " + std::to_string(c.break_seconds) + ")";
      return std::nullopt;
    }
    c.long_break_seconds = static_cast<int32_t>(derived);
  }
  c.sessions_before_long_break = in.sessions_before_long_break.value_or(4);
  c.allowed_targets = in.allowed_targets;
  c.block_overlay_enabled = true;
  return c;
}

StartResult start(SharedTimer& timer, database::ChangeQueue& queue, const PomodoroConfig& config, int64_t now) {
  return then_written(timer, queue, [&](PomodoroTimer* t) { return start_locked(t, queue, config, now); });
}

PomodoroState pause(SharedTimer& timer) {
  auto t = timer.write();
  if (t->state.status == status::kRunning) {
    t->state.status = std::string(status::kPaused);
    t->state.paused_at = support::clock().now_ms();
    log::info(kTarget, "Pomodoro paused");
  }
  return t->state;
}

PomodoroState resume(SharedTimer& timer) {
  auto t = timer.write();
  if (t->state.status == status::kPaused) {
    t->state.status = std::string(status::kRunning);
    t->state.paused_at.reset();
    log::info(kTarget, "Pomodoro resumed");
  }
  return t->state;
}

PomodoroState skip_focus(SharedTimer& timer, database::ChangeQueue& queue, int64_t now) {
  return then_written(timer, queue, [&](PomodoroTimer* t) { return skip_focus_locked(t, queue, now); });
}

PomodoroState skip_break(SharedTimer& timer, database::ChangeQueue& queue, int64_t now) {
  return then_written(timer, queue, [&](PomodoroTimer* t) { return skip_break_locked(t, queue, now); });
}

PomodoroState stop(SharedTimer& timer, database::ChangeQueue& queue, int64_t now) {
  PomodoroState copy;
  std::optional<int64_t> interval;
  std::optional<int64_t> session;
  uint64_t spent = 0;
  {
    auto t = timer.write();
    auto& s = t->state;
    const std::string before = s.status;
    spent = book_partial_phase(s);
    interval = std::exchange(t->current_interval_id, std::nullopt);
    if (before == status::kRunning)
      log::info(kTarget, "Stopping during focus: added {}s, total focus: {}s", spent, s.total_focus_seconds_spent);
    else if (before == status::kBreak)
      log::info(kTarget, "Stopping during break: added {}s, total break: {}s", spent, s.total_break_seconds_spent);
    s.status = std::string(status::kCompleted);
    s.manually_stopped = true;
    log::info(kTarget, "Pomodoro stopped (early completion, manually_stopped=true)");
    copy = s;
    session = t->session_id;
    log::info(kTarget, "Pomodoro state after stop: status={}", copy.status);
  }
  // A paused focus phase records the focus time it had when it was paused.
  if (interval) skip_interval(queue, *interval, static_cast<int64_t>(spent) * 1000, now);
  set_linked_app_session(timer, std::nullopt);
  if (session) close_session_row(queue, *session, "cancelled", now, totals_of(copy));
  queue.write_waiting();
  return copy;
}

PomodoroState dismiss(SharedTimer& timer, database::ChangeQueue& queue, int64_t now) {
  PomodoroState copy;
  SessionTotals totals;
  std::optional<int64_t> session;
  {
    auto t = timer.write();
    auto& s = t->state;
    totals = totals_of(s);
    if (s.status == status::kCompleted) {
      s.status = std::string(status::kIdle);
      s.start_time.reset();
      s.paused_at.reset();
      s.elapsed_seconds = 0;
      s.remaining_seconds = length_of(s.config.duration_seconds);
      s.is_long_break = false;
      s.current_session_number = 1;
      s.blocked_app_name.reset();
      s.blocked_sub_app.reset();
      log::info(kTarget, "Pomodoro session dismissed");
    }
    copy = s;
    t->linked_app_session_id.reset();
    session = t->session_id;
    log::info(kTarget, "Pomodoro state after dismiss: status={}", copy.status);
  }
  if (session) close_session_row(queue, *session, "completed", now, totals);
  queue.write_waiting();
  return copy;
}

void set_linked_app_session(SharedTimer& timer, std::optional<int64_t> app_session_id) {
  timer.write()->linked_app_session_id = app_session_id;
}

}  // namespace tamrix::services::pomodoro_timer

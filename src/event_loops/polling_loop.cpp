#include "event_loops/polling_loop.h"

#include <fmt/format.h>

#include <set>

#include "event_loops/break_reminder_check.h"
#include "event_loops/capture_end.h"
#include "event_loops/capture_events.h"
#include "event_loops/idle_detection.h"
#include "lib/app_state.h"
#include "platform/platform.h"
#include "services/activity_tracker/sessions.h"
#include "services/goals/blocking.h"
#include "services/pomodoro_timer/tick.h"
#include "shell/shell.h"
#include "shell/windows.h"
#include "support/clock.h"
#include "support/debug_format.h"
#include "support/log.h"
#include "support/thread_name.h"
#include "tracking/classification.h"

namespace tamrix::event_loops {
namespace {

constexpr std::string_view kTarget = "tamrix_lib::event_loops::browser_polling_thread";
constexpr auto kPassSleep = std::chrono::milliseconds(1000);

}  // namespace

bool is_own_bundle_id(std::string_view bundle_id) {
  return bundle_id.find("tamrix") != std::string_view::npos || bundle_id == tracking::SHELL_DEV_BUNDLE_ID;
}

bool PollingLoop::Every::due(int64_t now) {
  if (!next_ms) {
    next_ms = now + period_ms - kPassSleep.count();
    return period_ms <= kPassSleep.count();
  }
  if (now < *next_ms) return false;
  next_ms = now + period_ms;
  return true;
}

PollingLoop::PassEnd PollingLoop::run_pass(const std::shared_ptr<std::atomic<bool>>& stop,
                                           const std::function<void(std::chrono::milliseconds)>& sleep) {
  if (stop && *stop) {
    log::info(kTarget, "Polling loop received shutdown signal - exiting");
    return PassEnd::Stopped;
  }
  if (!run_steps(slept_ms_)) return PassEnd::Cut;
  if (!sleep) return PassEnd::Slept;
  const auto wait = until_next_pass(slept_ms_);
  const int64_t before = support::clock().monotonic_ms();
  const uint64_t wakes = state_.polling_wake->wakes();
  sleep(wait);
  // Woken early, only the time it slept counts.
  const int64_t slept = support::clock().monotonic_ms() - before;
  const bool woken = state_.polling_wake->wakes() != wakes;
  slept_ms_ += woken ? std::clamp<int64_t>(slept, 0, wait.count()) : wait.count();
  return PassEnd::Slept;
}

bool PollingLoop::run_steps(int64_t now) {
  // What the pass keeps is written once, at its end, as one transaction.
  database::ChangeQueue::WriteOnce once(state_.sessions->changes());
  if (cleanup_.due(now)) {
    std::set<std::string> running;
    for (const auto& app : services::activity_tracker::get_running_apps(platform_)) running.insert(app.bundle_id);
    state_.sessions->forget_quit_apps(running);
  }

  const bool jumped = clock_.look().has_value();
  if (jumped) platform_.interrupt_wait();
  bool limit_due = limit_.due(now);
  if (limit_due && jumped) {
    limit_.again(now, kPassSleep.count());
    limit_due = false;
  }
  if (limit_due && !limit_step()) {
    // The pass that follows at once does not count as the next check.
    limit_.again(now, limit_.period_ms - kPassSleep.count());
    return false;
  }

  // Changes the database could not take wait until it can.
  state_.sessions->write_changes();

  if (const auto front = state_.sessions->in_front(); front.tracking) {
    own_app_in_front(front.app.has_value());
    keep_monitor_running();
    // Hidden, nothing reads the counts before the session's own write; the
    // timed step keeps what a crash could lose small.
    counted_ = (state_.window_shown || limit_due) && flush_and_report();
    if (state_.window_shown && !counted_) watch_input();
  } else {
    counted_ = false;
  }

  pomodoro_step(now);

  idle_step(now);
  run_break_reminder_check(state_, shell_);
  return true;
}

void PollingLoop::pomodoro_step(int64_t now) {
  const std::string status = state_.pomodoro_timer.read()->state.status;
  counting_ = status == services::pomodoro_timer::status::kRunning || status == services::pomodoro_timer::status::kBreak;
  if (counting_) {
    // Kept while it pauses, so that pausing and resuming never counts faster.
    if (next_tick_ms_ && now < *next_tick_ms_) return;
    next_tick_ms_ = now + kPassSleep.count();
  } else {
    // A status that does not count needs one tick to show it (the tray, the
    // overlay's end).
    if (status == ticked_status_) return;
  }
  services::pomodoro_timer::tick(state_.pomodoro_timer, state_.sessions->changes(), *state_.capture_pool,
                                 state_.categories, shell_, &platform_);
  ticked_status_ = state_.pomodoro_timer.read()->state.status;
}

void PollingLoop::idle_step(int64_t now) {
  const int64_t threshold = state_.settings.read()->idle_timeout_ms;
  if (threshold != idle_watched_) {
    idle_watched_ = threshold;
    idle_alarms_ = threshold > 0 && platform_.watch_idle(threshold, [went = idle_alarm_, wake = state_.polling_wake] {
      *went = true;
      wake->wake();
    });
    // The alarms tell only of what comes: the user may be away already.
    if (idle_alarms_) {
      run_idle_check(state_, platform_);
      return;
    }
  }
  // Without alarms it is asked; turned off, not at all.
  idle_asked_ = !idle_alarms_ && threshold > 0;
  if (idle_alarms_ ? idle_alarm_->exchange(false) : idle_.due(now)) run_idle_check(state_, platform_);
}

void PollingLoop::watch_input() {
  input_watched_ = !platform_.counts_input() || platform_.watch_input([wake = state_.polling_wake] { wake->wake(); });
  // A count that came between the flush and the watch would otherwise wait
  // for the next key.
  if (input_watched_) counted_ = flush_and_report();
}

bool PollingLoop::every_second() {
  // Shown, the page's reads want the counts as they grow; between keys the
  // first one counted ends the sleep.
  if (state_.window_shown && (counted_ || !input_watched_)) return true;
  if (state_.settings.read()->break_reminder_ms > 0) return true;
  if (state_.sessions->changes().waiting() || restart_failed_) return true;
  return state_.pomodoro_timer.read()->state.status != ticked_status_;
}

std::chrono::milliseconds PollingLoop::until_next_pass(int64_t now) {
  int64_t next = now + cleanup_.period_ms;
  for (const Every* step : {&cleanup_, &limit_, &idle_})
    if (step->next_ms && (step != &idle_ || idle_asked_)) next = std::min(next, *step->next_ms);
  if (counting_ && next_tick_ms_) next = std::min(next, *next_tick_ms_);
  if (every_second()) next = std::min(next, now + kPassSleep.count());
  return std::chrono::milliseconds(std::clamp<int64_t>(next - now, 0, kPassSleep.count() * 300));
}

bool PollingLoop::limit_step() {
  const std::string status = state_.pomodoro_timer.read()->state.status;
  if (status == "running" || status == "break" || status == "completed") {
    log::debug(kTarget, "Skipping limit check - pomodoro is actively blocking");
    return false;
  }
  state_.sessions->refresh_open_rows(support::clock().now_ms());
  const auto front = state_.sessions->in_front();
  std::optional<std::string> name, bundle;
  if (front.app) {
    name = front.app->name;
    bundle = front.app->bundle_id;
  }
  const auto& sub_app = front.sub_app;
  const auto sub_session = front.sub_session_id;
  if (log::enabled(kTarget, log::Level::Info))
    log::info(kTarget, "Limit check: app={}, sub_app={}, sub_session_id={}", support::debug_optional(bundle),
              support::debug_optional(sub_app), support::debug_optional(sub_session));
  if (!bundle || is_own_bundle_id(*bundle)) return true;

  const auto block = services::goals::check_limit_blocking(*state_.capture_pool, state_.categories, *bundle, *name, sub_app);
  log::info(kTarget, "Limit check result for {}: {}", *bundle,
            block ? fmt::format("Some(({}, {}, {}))", support::debug_quoted(block->goal.name),
                                block->progress.current_ms, block->goal.limit_ms)
                  : std::string("None"));
  if (!block) return true;

  state_.blocking.block_in_front(shell_, *block);
  return true;
}

void PollingLoop::own_app_in_front(bool had_app) {
  const auto front = current_app_.get();
  if (!front || !is_own_bundle_id(front->bundle_id) || !had_app) return;
  end_open_sessions(state_, *baselines_);
}

void PollingLoop::keep_monitor_running() {
  if ((*state_.input_monitor.read())->is_running()) return;
  // Tried again every pass while the desktop refuses: said once a refusal.
  if (!restart_failed_) log::warn(kTarget, "Input monitor is not running - attempting to restart...");
  // Read and stored under the baselines' mutex (taken first, as every flush
  // does): a flush between them would otherwise be undone and counted again.
  std::lock_guard baselines(baselines_->mutex);
  auto monitor = state_.input_monitor.write();
  if (auto error = (*monitor)->start()) {
    if (!restart_failed_) log::error(kTarget, "Failed to restart input monitor: {}", *error);
    restart_failed_ = true;
    return;
  }
  restart_failed_ = false;
  log::info(kTarget, "Input monitor restarted successfully");
  baselines_->keystrokes = (*monitor)->keystroke_count();
  baselines_->clicks = (*monitor)->click_count();
}

bool PollingLoop::flush_and_report() {
  services::open_sessions::InFront front;
  const auto flushed = flush_input(state_, *baselines_, [&](uint64_t, uint64_t) { front = state_.sessions->in_front(); });
  if (!flushed.any) return false;
  const std::string name = front.app ? front.app->name : "";
  const std::string bundle = front.app ? front.app->bundle_id : "";
  const auto& sub_app = front.sub_app;
  const auto& context = front.sub_app_context;
  shell_.emit("activity:input",
              input_payload(flushed.keystrokes, flushed.clicks, name, bundle, sub_app, context, support::clock().now_ms()));
  shell_.emit("activity:update", support::to_json(ActivityUpdatePayload{"input", support::clock().now_ms()}));
  return true;
}

void run_polling_loop(PollingLoop& loop, std::shared_ptr<std::atomic<bool>> stop,
                      std::function<void(std::chrono::milliseconds)> sleep) {
  support::name_this_thread("polling loop");
  log::info(kTarget, "Input/Pomodoro polling loop started");
  while (true) {
    try {
      if (loop.run_pass(stop, sleep) == PollingLoop::PassEnd::Stopped) return;
    } catch (const std::exception& e) {
      log::error(kTarget, "{}", e.what());
      if (sleep) sleep(kPassSleep);
    }
  }
}

}  // namespace tamrix::event_loops

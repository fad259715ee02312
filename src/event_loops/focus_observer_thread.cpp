#include "event_loops/focus_observer_thread.h"

#include "app_setup/windows.h"
#include "commands/goals/validators/blocking.h"
#include "event_loops/capture_end.h"
#include "event_loops/capture_events.h"
#include "lib/app_state.h"
#include "services/activity_tracker/break_reminder.h"
#include "services/activity_tracker/sessions.h"
#include "services/browser_tracker/domain.h"
#include "services/browser_tracker/tracker.h"
#include "services/pomodoro_timer/blocking.h"
#include "services/pomodoro_timer/events.h"
#include "services/pomodoro_timer/focus_check.h"
#include "services/pomodoro_timer/records.h"
#include "services/project_tracker/tracker.h"
#include "shell/shell.h"
#include "support/clock.h"
#include "support/debug_format.h"
#include "support/json.h"
#include "support/log.h"
#include "tracking/classification.h"
#include "tracking/extraction.h"
#include "tracking/project_discovery.h"
#include "tracking/sub_app.h"
#include "tracking/sub_app_context.h"
#include "types/defaults/resolution.h"

namespace tamrix::event_loops {
namespace {

constexpr std::string_view kTarget = "tamrix_lib::event_loops::focus_observer_thread";
namespace pomodoro = services::pomodoro_timer;
namespace at = services::activity_tracker;

int64_t now_ms() { return support::clock().now_ms(); }

// Links a sub-application session to the running pomodoro with the
// pomodoro's verdict on that sub-application.
void link_sub_session(AppState& state, const pomodoro::FocusCheck& view, const std::string& bundle_id,
                      const std::optional<std::string>& sub_app, std::optional<int64_t> sub_session_id) {
  if (!view.links() || !view.session_id || !sub_session_id) return;
  const std::string category = types::defaults::resolve_category(*state.capture_pool, bundle_id, sub_app);
  bool blocked;
  {
    auto timer = state.pomodoro_timer.read();
    blocked = pomodoro::should_block_app(*timer, bundle_id, sub_app, category);
  }
  pomodoro::link_app_session(*state.capture_pool, *view.session_id, *sub_session_id, blocked);
}

// Records the new sub-application in the tracker; the break timer restarts
// when it changed while tracking.
void set_sub_app(at::ActivityTracker& tracker, const std::optional<std::string>& sub_app, std::string context,
                 std::optional<int64_t> sub_session_id) {
  if (at::on_sub_app_change(tracker.break_reminder, sub_app) && tracker.is_tracking)
    at::start_break_timer(tracker.break_reminder);
  tracker.sub_app = sub_app;
  tracker.sub_app_context = std::move(context);
  tracker.current_sub_session_id = sub_session_id;
}

}  // namespace

bool is_ignored_for_tracking(std::string_view bundle_id) {
  return tracking::is_tracking_ignored(bundle_id) || bundle_id.starts_with("com.tamrix") ||
         bundle_id.starts_with("dev.tamrix") || bundle_id.starts_with("com.apple.ScreenSaver") ||
         bundle_id.starts_with("com.apple.preference.");
}

void FocusObserver::handle(const ForwardedFocusEvent& event) {
  try {
    log_event(event);
    if (event.kind == FocusEventKind::NothingInFront) {
      if (state_) end_open_sessions(*state_, *baselines_, event.at_ms);
    } else if (is_ignored_for_tracking(event.bundleId)) {
      if (state_ && event.kind == FocusEventKind::AppSwitch) handle_ignored(*state_, event);
    } else if (state_) {
      handle_tracked(*state_, event);
    }
  } catch (const std::exception& e) {
    log::error(kTarget, "{}", e.what());
  } catch (...) {
    log::error(kTarget, "Focus event abandoned");
  }
  if (handled_) ++*handled_;
}

void FocusObserver::log_event(const ForwardedFocusEvent& e) {
  const bool repeated = e.windowTitle == last_title_;
  switch (e.kind) {
    case FocusEventKind::AppSwitch:
      log::info(kTarget, "App switch: {} ({}) - window: {}", e.appName, e.bundleId,
                support::debug_optional(e.windowTitle));
      break;
    case FocusEventKind::WindowSwitch:
      if (!repeated) log::info(kTarget, "Window switch in {}: {}", e.appName, support::debug_optional(e.windowTitle));
      break;
    case FocusEventKind::TitleChanged:
      if (!repeated) log::info(kTarget, "Title changed in {}: {}", e.appName, support::debug_optional(e.windowTitle));
      break;
    case FocusEventKind::UrlChanged:
      log::info(kTarget, "URL changed in {}: {}", e.appName, support::debug_optional(e.url));
      break;
    case FocusEventKind::NothingInFront:
      log::info(kTarget, "Nothing in front - sessions closed until an application comes to the front");
      break;
  }
  last_title_ = e.windowTitle;
}

void FocusObserver::handle_tracked(AppState& state, const ForwardedFocusEvent& e) {
  const std::string& bundle = e.bundleId;
  const bool app_switch = e.kind == FocusEventKind::AppSwitch;
  const bool had_app = state.activity_tracker.read()->current_app.has_value();
  const bool ide = tracking::is_ide_app(bundle);
  const bool browser = tracking::is_browser_app(bundle);

  std::optional<tracking::extraction::ProjectTitle> project_title;
  if (ide && e.windowTitle) project_title = tracking::extraction::extract_project_name(*e.windowTitle);
  // A browser whose address is still being read is not keyed by its title.
  const std::optional<std::string> sub_app =
      tracking::sub_app_of(bundle, browser && e.urlPending ? std::nullopt : e.windowTitle, e.url);

  auto& db = *state.capture_pool;
  const std::string category = types::defaults::resolve_category(db, bundle, sub_app);

  pomodoro::FocusedApp focused{e.appName, bundle, sub_app, category, std::nullopt};
  if (e.viewportBounds && browser) {
    const auto& b = *e.viewportBounds;
    focused.page_area = shell::Rect{b.x, b.y, b.width, b.height};
  }
  const pomodoro::FocusCheck view = pomodoro::decide_focus(state, focused);

  // A limit overlay shown for another target comes down; its block stays.
  std::optional<std::pair<std::string, std::optional<std::string>>> shown_block;
  {
    auto block = state.current_limit_block.read();
    if (*block) shown_block.emplace((*block)->bundle_id, (*block)->sub_app);
  }
  if (shown_block && (shown_block->first != bundle || shown_block->second != sub_app))
    app_setup::hide_if_present(shell_, app_setup::kLimitOverlay);

  std::optional<commands::goals::LimitBlock> limit;
  if (!view.decision && !view.stopped)
    limit = commands::goals::validators::check_limit_blocking(db, bundle, e.appName, sub_app);

  if (view.decision && !view.stopped) {
    pomodoro::cover_focused_app(state, shell_, focused, view);
  } else if (limit) {
    *state.current_limit_block.write() = *limit;
    app_setup::hide_if_present(shell_, app_setup::kPomodoroOverlay);
    app_setup::OverlayPlacement placement = app_setup::Maximized{};
    if (focused.page_area) placement = app_setup::PageArea{*focused.page_area};
    app_setup::show_limit_overlay(shell_, placement);
    shell_.emit("limit:blocked", limit_blocked_payload(*limit));
  } else if (!view.stopped) {
    app_setup::hide_if_present(shell_, app_setup::kPomodoroOverlay);
    app_setup::hide_if_present(shell_, app_setup::kLimitOverlay);
    state.current_limit_block.write()->reset();
  }

  shell_.emit("activity:focus-changed", focus_changed_payload(e, now_ms()));

  if (app_switch) {
    if (had_app) flush_input(state, *baselines_);
    else store_input_totals(state, *baselines_);
    {
      auto tracker = state.activity_tracker.write();
      // After the exit's last closes nothing opens again.
      if (*state.shutdown_flag) return;
      // A switch the database refused leaves every session as it was:
      // nothing of this application is opened on top of it.
      if (!at::switch_app_session(*tracker, db, at::CurrentApp{e.appName, bundle, 0, e.windowTitle, e.appPath},
                                  e.at_ms))
        return;
    }
    // The switch closed the tab or project row they held, also for the same
    // application again: its tab or project starts afresh below, never on a
    // closed row (which a later limit step would extend).
    if (state.browser_tracker.read()->bundle_id)
      services::browser_tracker::clear_browser_tracker(*state.browser_tracker.write());
    if (state.project_tracker.read()->bundle_id)
      services::project_tracker::clear_project_tracker(*state.project_tracker.write());
    if (view.links()) {
      if (view.session_id) {
        const auto current = state.activity_tracker.read()->current_session_id;
        const auto linked = state.pomodoro_timer.read()->linkedAppSessionId;
        if (current && linked != current) {
          pomodoro::link_app_session(db, *view.session_id, *current, view.decision);
          state.pomodoro_timer.write()->linkedAppSessionId = current;
        }
      }
    } else {
      state.pomodoro_timer.write()->linkedAppSessionId.reset();
    }
  }

  if (ide && project_title && project_title->project_name) {
    const std::string& project = *project_title->project_name;
    if (state.activity_tracker.read()->sub_app != project) flush_input(state, *baselines_);
    // Discovery runs git: never under the tracker's lock.
    tracking::ProjectInfo discovered;
    if (services::project_tracker::starts_new_session(*state.project_tracker.read(), project))
      discovered = tracking::discover_project(project);
    std::optional<int64_t> project_session;
    {
      auto tracker = state.project_tracker.write();
      if (!services::project_tracker::handle_project_change(*tracker, db, {bundle, e.appName, project, *e.windowTitle},
                                                            discovered, e.at_ms))
        return;
      project_session = tracker->session_id;
    }
    const auto context =
        support::to_json_text(support::to_json(tracking::ProjectFileContext{project_title->file_name}));
    {
      auto tracker = state.activity_tracker.write();
      set_sub_app(*tracker, project, context, project_session);
    }
    link_sub_session(state, view, bundle, project, project_session);
  }

  if (browser) {
    if (e.url && !e.url->empty()) {
      const auto domain = services::browser_tracker::extract_domain(*e.url);
      std::optional<int64_t> tab_session;
      {
        auto tabs = state.browser_tracker.write();
        if (!services::browser_tracker::handle_domain_change(*tabs, db, bundle, e.appName, *e.url, e.windowTitle, e.at_ms))
          return;
        tab_session = tabs->session_id;
        const auto context =
            support::to_json_text(support::to_json(tracking::TabContext{domain, e.windowTitle.value_or(""), *e.url}));
        // The one permitted nesting: the browser tracker, then the tracker.
        auto tracker = state.activity_tracker.write();
        set_sub_app(*tracker, domain, context, tab_session);
      }
      link_sub_session(state, view, bundle, domain, tab_session);
      shell_.emit("activity:tab-changed",
                  tab_changed_payload(e.appName, bundle, domain, e.windowTitle.value_or(""), *e.url, now_ms()));
    } else if (e.windowTitle && !e.urlPending) {
      if (auto page = tracking::extraction::clean_browser_title(*e.windowTitle)) {
        std::optional<int64_t> tab_session;
        {
          auto tabs = state.browser_tracker.write();
          if (!services::browser_tracker::handle_tab_without_url(*tabs, db, bundle, e.appName, *page, e.at_ms)) return;
          tab_session = tabs->session_id;
        }
        const auto context = support::to_json_text(support::to_json(tracking::PageTitleContext{*page}));
        {
          auto tracker = state.activity_tracker.write();
          set_sub_app(*tracker, page, context, tab_session);
        }
        shell_.emit("activity:tab-changed", tab_changed_payload(e.appName, bundle, page, *page, "", now_ms()));
      }
    }
  }
}

void FocusObserver::handle_ignored(AppState& state, const ForwardedFocusEvent& e) {
  end_open_sessions(state, *baselines_, e.at_ms);
  if (e.windowTitle == "Tamrix") {
    app_setup::hide_if_present(shell_, app_setup::kLimitOverlay);
    app_setup::hide_if_present(shell_, app_setup::kPomodoroOverlay);
    state.current_limit_block.write()->reset();
  }
  shell_.emit("app:activated", nullptr);
}

void run_focus_observer_thread(Receiver<ForwardedFocusEvent> receiver, FocusObserver observer,
                               std::shared_ptr<std::atomic<bool>> stop) {
  log::info(kTarget, "Focus observer thread started - listening for app and window changes");
  while (auto event = receiver.receive()) {
    if (stop && *stop) {
      log::info(kTarget, "Focus observer thread received shutdown signal");
      break;
    }
    observer.handle(*event);
  }
}

}  // namespace tamrix::event_loops

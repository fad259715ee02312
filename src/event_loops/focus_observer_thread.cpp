#include "event_loops/focus_observer_thread.h"

#include "event_loops/capture_end.h"
#include "event_loops/capture_events.h"
#include "event_loops/idle_detection.h"
#include "lib/app_state.h"
#include "services/activity_tracker/sessions.h"
#include "services/browser_tracker/tracker.h"
#include "services/goals/blocking.h"
#include "services/pomodoro_timer/blocking.h"
#include "services/pomodoro_timer/events.h"
#include "services/pomodoro_timer/focus_check.h"
#include "services/pomodoro_timer/lifecycle.h"
#include "services/pomodoro_timer/records.h"
#include "services/project_tracker/tracker.h"
#include "shell/shell.h"
#include "shell/windows.h"
#include "support/clock.h"
#include "support/debug_format.h"
#include "support/json.h"
#include "support/log.h"
#include "support/thread_name.h"
#include "tracking/classification.h"
#include "tracking/domain.h"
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
  const std::string category = types::defaults::resolve_category(state.categories, *state.capture_pool, bundle_id, sub_app);
  bool blocked;
  {
    auto timer = state.pomodoro_timer.read();
    blocked = pomodoro::should_block_app(*timer, bundle_id, sub_app, category);
  }
  pomodoro::link_app_session(state.sessions->changes(), *view.session_id, *sub_session_id, blocked);
  state.sessions->write_changes();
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
    } else if (is_ignored_for_tracking(event.bundle_id)) {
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
  const bool repeated = e.window_title == last_title_;
  switch (e.kind) {
    case FocusEventKind::AppSwitch:
      log::info(kTarget, "App switch: {} ({}) - window: {}", e.app_name, e.bundle_id,
                support::debug_optional(e.window_title));
      break;
    case FocusEventKind::WindowSwitch:
      if (!repeated) log::info(kTarget, "Window switch in {}: {}", e.app_name, support::debug_optional(e.window_title));
      break;
    case FocusEventKind::TitleChanged:
      if (!repeated) log::info(kTarget, "Title changed in {}: {}", e.app_name, support::debug_optional(e.window_title));
      break;
    case FocusEventKind::UrlChanged:
      log::info(kTarget, "URL changed in {}: {}", e.app_name, support::debug_optional(e.url));
      break;
    case FocusEventKind::NothingInFront:
      log::info(kTarget, "Nothing in front - sessions closed until an application comes to the front");
      break;
  }
  last_title_ = e.window_title;
}

namespace {

// What one tracked event has worked out so far, step by step.
struct Road {
  AppState& state;
  shell::Shell& shell;
  InputBaselines& baselines;
  const ForwardedFocusEvent& e;
  bool app_switch = e.kind == FocusEventKind::AppSwitch;
  bool ide = tracking::is_ide_app(e.bundle_id);
  bool browser = tracking::is_browser_app(e.bundle_id);
  bool had_app = false;
  std::optional<tracking::extraction::ProjectTitle> project_title{};
  pomodoro::FocusedApp focused{};
  pomodoro::FocusCheck view{};
  std::optional<services::goals::LimitBlock> limit{};

  database::Pool& db() const { return *state.capture_pool; }
};

void note_app_being_left(Road& r) { r.had_app = r.state.sessions->current_app().has_value(); }

// The IDE's project, the browser's domain or page title, and its category.
void work_out_sub_app(Road& r) {
  const auto& e = r.e;
  if (r.ide && e.window_title) r.project_title = tracking::extraction::extract_project_name(*e.window_title);
  // A browser whose address is still being read is not keyed by its title.
  auto sub_app = tracking::sub_app_of(e.bundle_id, r.browser && e.url_pending ? std::nullopt : e.window_title, e.url);
  std::string category = types::defaults::resolve_category(r.state.categories, r.db(), e.bundle_id, sub_app);
  r.focused = pomodoro::FocusedApp{e.app_name, e.bundle_id, std::move(sub_app), std::move(category), std::nullopt};
  if (e.viewport_bounds && r.browser) {
    const auto& b = *e.viewport_bounds;
    r.focused.page_area = shell::Rect{b.x, b.y, b.width, b.height};
  }
}

void ask_pomodoro(Road& r) { r.view = pomodoro::decide_focus(r.state.pomodoro_timer, r.focused); }

// A limit overlay shown for another target comes down; its block stays.
void hide_limit_overlay_of_other_target(Road& r) {
  std::optional<std::pair<std::string, std::optional<std::string>>> shown_block;
  {
    auto block = r.state.current_limit_block.read();
    if (*block) shown_block.emplace((*block)->bundle_id, (*block)->sub_app);
  }
  if (shown_block && (shown_block->first != r.e.bundle_id || shown_block->second != r.focused.sub_app))
    shell::hide_if_present(r.shell, shell::kLimitOverlay);
}

void check_usage_limit(Road& r) {
  if (!r.view.decision && !r.view.stopped)
    r.limit = services::goals::check_limit_blocking(r.db(), r.state.categories, r.e.bundle_id, r.e.app_name, r.focused.sub_app);
}

// The pomodoro's cover, else the limit's, else neither overlay; a stopped
// pomodoro leaves every overlay as it is.
void show_verdict(Road& r) {
  if (r.view.decision && !r.view.stopped) {
    pomodoro::cover_focused_app(r.state.pomodoro_timer, r.shell, r.focused, r.view);
  } else if (r.limit) {
    *r.state.current_limit_block.write() = *r.limit;
    shell::hide_if_present(r.shell, shell::kPomodoroOverlay);
    shell::OverlayPlacement placement = shell::Maximized{};
    if (r.focused.page_area) placement = shell::PageArea{*r.focused.page_area};
    shell::show_limit_overlay(r.shell, placement);
    r.shell.emit("limit:blocked", limit_blocked_payload(*r.limit));
  } else if (!r.view.stopped) {
    shell::hide_if_present(r.shell, shell::kPomodoroOverlay);
    shell::hide_if_present(r.shell, shell::kLimitOverlay);
    r.state.current_limit_block.write()->reset();
  }
}

void tell_page_focus_changed(Road& r) { r.shell.emit("activity:focus-changed", focus_changed_payload(r.e, now_ms())); }

// The input so far goes to the application being left, then its session
// closes and this one's opens. False when nothing may open: the exit has
// begun, or the database refused the switch (every session stays as it was).
bool switch_app_session(Road& r) {
  if (r.e.idle_ms) note_idle_before_switch(r.state, *r.e.idle_ms, r.e.at_ms);
  if (r.had_app) flush_input(r.state, r.baselines, {}, r.e.at_ms);
  else store_input_totals(r.state, r.baselines);
  // After the exit's last closes nothing opens again.
  const auto& e = r.e;
  return r.state.sessions->switch_to(at::CurrentApp{e.app_name, e.bundle_id, 0, e.window_title, e.app_path}, e.at_ms);
}

void link_app_session_to_pomodoro(Road& r) {
  if (!r.view.links()) {
    pomodoro::set_linked_app_session(r.state.pomodoro_timer, std::nullopt);
    return;
  }
  if (!r.view.session_id) return;
  const auto current = r.state.sessions->snapshot().activity.current_session_id;
  const auto linked = r.state.pomodoro_timer.read()->linked_app_session_id;
  if (current && linked != current) {
    pomodoro::link_app_session(r.state.sessions->changes(), *r.view.session_id, *current, r.view.decision);
    r.state.sessions->write_changes();
    pomodoro::set_linked_app_session(r.state.pomodoro_timer, current);
  }
}

// The IDE's project session follows the title.
bool follow_ide_project(Road& r) {
  if (!r.ide || !r.project_title || !r.project_title->project_name) return true;
  const auto& e = r.e;
  const std::string& project = *r.project_title->project_name;
  if (r.state.sessions->snapshot().activity.sub_app != project) flush_input(r.state, r.baselines, {}, e.at_ms);
  // Discovery runs git: never under the sessions' lock.
  tracking::ProjectInfo discovered;
  if (r.state.sessions->project_starts_new(project)) discovered = tracking::discover_project(project);
  auto context = support::to_json_text(support::to_json(tracking::ProjectFileContext{r.project_title->file_name}));
  const auto project_session = r.state.sessions->follow_project({e.bundle_id, e.app_name, project, *e.window_title},
                                                                discovered, std::move(context), e.at_ms);
  link_sub_session(r.state, r.view, e.bundle_id, project, project_session);
  return true;
}

void follow_tab_with_address(Road& r) {
  const auto& e = r.e;
  const auto domain = tracking::address_domain(*e.url);
  auto context = support::to_json_text(support::to_json(tracking::TabContext{domain, e.window_title.value_or(""), *e.url}));
  const auto tab_session =
      r.state.sessions->follow_tab(e.bundle_id, e.app_name, *e.url, e.window_title, std::move(context), e.at_ms);
  link_sub_session(r.state, r.view, e.bundle_id, domain, tab_session);
  r.shell.emit("activity:tab-changed",
               tab_changed_payload(e.app_name, e.bundle_id, domain, e.window_title.value_or(""), *e.url, now_ms()));
}

void follow_tab_without_address(Road& r) {
  const auto& e = r.e;
  auto page = tracking::extraction::clean_browser_title(*e.window_title);
  if (!page) return;
  auto context = support::to_json_text(support::to_json(tracking::PageTitleContext{*page}));
  r.state.sessions->follow_page(e.bundle_id, e.app_name, *page, std::move(context), e.at_ms);
  r.shell.emit("activity:tab-changed", tab_changed_payload(e.app_name, e.bundle_id, page, *page, "", now_ms()));
}

// The browser's tab session follows the address, or the page title while
// the address is unknown.
void follow_browser_tab(Road& r) {
  if (!r.browser) return;
  if (r.e.url && !r.e.url->empty()) follow_tab_with_address(r);
  else if (r.e.window_title && !r.e.url_pending) follow_tab_without_address(r);
}

}  // namespace

void FocusObserver::handle_tracked(AppState& state, const ForwardedFocusEvent& e) {
  Road road{state, shell_, *baselines_, e};
  note_app_being_left(road);
  work_out_sub_app(road);
  ask_pomodoro(road);
  hide_limit_overlay_of_other_target(road);
  check_usage_limit(road);
  show_verdict(road);
  tell_page_focus_changed(road);
  if (road.app_switch) {
    if (!switch_app_session(road)) return;
    link_app_session_to_pomodoro(road);
  }
  if (!follow_ide_project(road)) return;
  follow_browser_tab(road);
}

void FocusObserver::handle_ignored(AppState& state, const ForwardedFocusEvent& e) {
  end_open_sessions(state, *baselines_, e.at_ms);
  if (e.window_title == "Tamrix") {
    shell::hide_if_present(shell_, shell::kLimitOverlay);
    shell::hide_if_present(shell_, shell::kPomodoroOverlay);
    state.current_limit_block.write()->reset();
  }
  shell_.emit("app:activated", nullptr);
}

void run_focus_observer_thread(Receiver<ForwardedFocusEvent> receiver, FocusObserver observer,
                               std::shared_ptr<std::atomic<bool>> stop) {
  support::name_this_thread("focus observer");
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

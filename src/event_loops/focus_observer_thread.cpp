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
using services::open_sessions::OpenSessions;

int64_t now_ms() { return support::clock().now_ms(); }

// Whether the running pomodoro blocks `sub_app` of the application, for
// the link of its session; none when no session is linked.
std::optional<bool> sub_app_link(AppState& state, const pomodoro::FocusCheck& view, const std::string& bundle_id,
                                 const std::optional<std::string>& sub_app) {
  if (!view.links() || !view.session_id) return std::nullopt;
  const std::string category = types::defaults::resolve_category(state.categories, *state.capture_pool, bundle_id, sub_app);
  auto timer = state.pomodoro_timer.read();
  return pomodoro::should_block_app(*timer, bundle_id, sub_app, category);
}

}  // namespace

bool is_ignored_for_tracking(std::string_view bundle_id) {
  return tracking::is_tracking_ignored(bundle_id) || bundle_id.starts_with("com.tamrix") ||
         bundle_id.starts_with("dev.tamrix") || bundle_id.starts_with("com.apple.ScreenSaver") ||
         bundle_id.starts_with("com.apple.preference.");
}

void FocusObserver::handle(const FocusEvent& event) {
  try {
    log_event(event);
    if (event.kind == FocusEventKind::NothingInFront) {
      if (state_) end_open_sessions(*state_, *baselines_, event.at_ms);
      project_in_front_.reset();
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

void FocusObserver::log_event(const FocusEvent& e) {
  const bool repeated = e.window_title == last_title_;
  last_title_ = e.window_title;
  // The texts' debug forms are built before log::info could drop the line.
  if (!log::enabled(kTarget, log::Level::Info)) return;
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
}

namespace {

// What one tracked event has worked out so far, step by step.
struct Road {
  AppState& state;
  shell::Shell& shell;
  InputBaselines& baselines;
  const FocusEvent& e;
  std::optional<std::string>& project_in_front;
  bool app_switch = e.kind == FocusEventKind::AppSwitch;
  bool ide = tracking::is_ide_app(e.bundle_id);
  bool browser = tracking::is_browser_app(e.bundle_id);
  std::optional<tracking::extraction::ProjectTitle> project_title{};
  pomodoro::FocusedApp focused{};
  pomodoro::FocusCheck view{};
  std::optional<services::blocking::LimitBlock> limit{};
  // For the change of the sessions, worked out before their lock is taken.
  std::optional<int64_t> idle_since{};
  std::optional<tracking::ProjectInfo> discovered{};
  std::optional<bool> project_link{}, tab_link{};
  std::optional<std::string> domain{}, page{};
  // What the change left to do once the lock is let go.
  std::optional<int64_t> app_row{}, project_row{}, tab_row{};
  bool rediscover = false;

  database::Pool& db() const { return *state.capture_pool; }
  const std::string* project() const {
    return ide && project_title && project_title->project_name ? &*project_title->project_name : nullptr;
  }
};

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
  r.state.blocking.hide_for_other_target(r.shell, r.e.bundle_id, r.focused.sub_app);
}

void check_usage_limit(Road& r) {
  if (!r.view.decision && !r.view.stopped)
    r.limit = services::goals::check_limit_blocking(r.db(), r.state.categories, r.e.bundle_id, r.e.app_name, r.focused.sub_app);
}

// The pomodoro's cover, else the limit's, else neither overlay; a stopped
// pomodoro leaves every overlay as it is.
void show_verdict(Road& r) {
  if (r.view.decision && !r.view.stopped) {
    services::blocking::Blocking::cover(r.shell, r.state.pomodoro_timer, r.focused, r.view);
  } else if (r.limit) {
    r.state.blocking.block(r.shell, *r.limit, r.focused.page_area);
  } else if (!r.view.stopped) {
    r.state.blocking.lift(r.shell);
  }
}

void tell_page_focus_changed(Road& r) { r.shell.emit("activity:focus-changed", focus_changed_payload(r.e, now_ms())); }

// Everything the change of the sessions needs from elsewhere: the idle
// state, the pomodoro's verdicts for the session links, the browser's
// domain or page and, for a project that starts a new session, discovery,
// which runs git and so never under the sessions' lock.
void prepare_change(Road& r) {
  const auto& e = r.e;
  if (r.app_switch && e.idle_ms) r.idle_since = idle_start_at_switch(r.state, *e.idle_ms, e.at_ms);
  if (const auto* project = r.project()) {
    if (r.app_switch || r.project_in_front != *project) r.discovered = tracking::discover_project(*project);
    r.project_link = sub_app_link(r.state, r.view, e.bundle_id, *project);
  }
  if (!r.browser) return;
  if (e.url && !e.url->empty()) {
    r.domain = tracking::address_domain(*e.url);
    r.tab_link = sub_app_link(r.state, r.view, e.bundle_id, r.domain);
  } else if (e.window_title && !e.url_pending) {
    r.page = tracking::extraction::clean_browser_title(*e.window_title);
  }
}

void link_to_pomodoro(Road& r, OpenSessions::Observation& o, std::optional<int64_t> row, std::optional<bool> blocked) {
  if (row && blocked) pomodoro::link_app_session(o.changes(), *r.view.session_id, *row, *blocked);
}

// The input so far goes to the application being left (or, at a new
// project, to its project so far), then its session closes and this one's
// opens, and the project or tab follows.
void change_sessions(Road& r, HeldInput& input, OpenSessions::Observation& o) {
  const auto& e = r.e;
  // After the exit's last closes nothing opens again.
  if (o.closed()) return;
  const auto* project = r.project();
  if (r.app_switch) {
    if (r.idle_since) o.note_idle_start(*r.idle_since);
    if (o.activity().current_app) input.record(o, e.at_ms);
    else input.take();
    o.switch_to(at::CurrentApp{e.app_name, e.bundle_id, 0, e.window_title, std::nullopt}, e.at_ms);
    r.app_row = o.activity().current_session_id;
    if (r.view.links() && r.view.session_id) link_to_pomodoro(r, o, r.app_row, r.view.decision);
  } else if (project && o.activity().sub_app != *project) {
    input.record(o, e.at_ms);
  }
  if (project) {
    if (services::project_tracker::starts_new_session(o.project(), *project) && !r.discovered) {
      // Cleared meanwhile by another thread: found out again, as a change of its own.
      r.rediscover = true;
    } else {
      auto context = support::to_json_text(support::to_json(tracking::ProjectFileContext{r.project_title->file_name}));
      r.project_row = o.follow_project({e.bundle_id, e.app_name, *project, *e.window_title},
                                       r.discovered.value_or(tracking::ProjectInfo{}), std::move(context), e.at_ms);
      link_to_pomodoro(r, o, r.project_row, r.project_link);
    }
  }
  r.project_in_front = o.project().project_name;
  if (r.domain) {
    auto context = support::to_json_text(support::to_json(tracking::TabContext{r.domain, e.window_title.value_or(""), *e.url}));
    r.tab_row = o.follow_tab(e.bundle_id, e.app_name, *e.url, e.window_title, std::move(context), e.at_ms);
    link_to_pomodoro(r, o, r.tab_row, r.tab_link);
  } else if (r.page) {
    auto context = support::to_json_text(support::to_json(tracking::PageTitleContext{*r.page}));
    o.follow_page(e.bundle_id, e.app_name, *r.page, std::move(context), e.at_ms);
  }
}

void record_change(Road& r) {
  HeldInput input(r.state, r.baselines);
  r.state.sessions->observe([&](OpenSessions::Observation& o) { change_sessions(r, input, o); });
}

// A project whose tracker another thread cleared between the discovery
// check and the change: discovered now, and followed on its own.
void follow_rediscovered_project(Road& r) {
  const auto& e = r.e;
  const std::string& project = *r.project();
  const auto discovered = tracking::discover_project(project);
  auto context = support::to_json_text(support::to_json(tracking::ProjectFileContext{r.project_title->file_name}));
  r.state.sessions->observe([&](OpenSessions::Observation& o) {
    if (o.closed()) return;
    r.project_row = o.follow_project({e.bundle_id, e.app_name, project, *e.window_title}, discovered,
                                     std::move(context), e.at_ms);
    link_to_pomodoro(r, o, r.project_row, r.project_link);
    r.project_in_front = o.project().project_name;
  });
}

// The pomodoro remembers the app session it linked; the page hears of the tab.
void after_change(Road& r) {
  const auto& e = r.e;
  if (r.app_switch) {
    if (!r.view.links()) pomodoro::set_linked_app_session(r.state.pomodoro_timer, std::nullopt);
    else if (r.view.session_id && r.app_row) pomodoro::set_linked_app_session(r.state.pomodoro_timer, r.app_row);
  }
  if (r.domain)
    r.shell.emit("activity:tab-changed",
                 tab_changed_payload(e.app_name, e.bundle_id, r.domain, e.window_title.value_or(""), *e.url, now_ms()));
  else if (r.page)
    r.shell.emit("activity:tab-changed", tab_changed_payload(e.app_name, e.bundle_id, r.page, *r.page, "", now_ms()));
}

}  // namespace

void FocusObserver::handle_tracked(AppState& state, const FocusEvent& e) {
  Road road{state, shell_, *baselines_, e, project_in_front_};
  work_out_sub_app(road);
  ask_pomodoro(road);
  hide_limit_overlay_of_other_target(road);
  check_usage_limit(road);
  show_verdict(road);
  tell_page_focus_changed(road);
  prepare_change(road);
  record_change(road);
  if (road.rediscover) follow_rediscovered_project(road);
  after_change(road);
}

void FocusObserver::handle_ignored(AppState& state, const FocusEvent& e) {
  end_open_sessions(state, *baselines_, e.at_ms);
  project_in_front_.reset();
  if (e.window_title == "Tamrix") state.blocking.lift(shell_);
  shell_.emit("app:activated", nullptr);
}

void run_focus_observer_thread(Receiver<FocusEvent> receiver, FocusObserver observer,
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

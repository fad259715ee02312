#include "services/open_sessions/open_sessions.h"

#include "database/change_journal.h"
#include "support/clock.h"
#include "support/debug_format.h"
#include "support/log.h"

namespace tamrix::services::open_sessions {
namespace {

constexpr std::string_view kTracker = "tamrix_lib::services::activity_tracker";
namespace at = activity_tracker;

}  // namespace

bool OpenSessions::write_changes(bool now) {
  const bool written = changes_.write_waiting(now);
  if (written && replayed_) {
    database::forget_written_journal(*replayed_);
    replayed_.reset();
  }
  return written;
}

void OpenSessions::replay_journal(const std::filesystem::path& journal) {
  if (database::replay_journal(changes_, journal)) replayed_ = journal;
}

Snapshot OpenSessions::snapshot() const {
  std::lock_guard lock(mutex_);
  return {activity_, browser_, project_};
}

InFront OpenSessions::in_front() const {
  std::lock_guard lock(mutex_);
  return {activity_.is_tracking, activity_.current_app, activity_.sub_app, activity_.sub_app_context,
          activity_.current_sub_session_id};
}

bool OpenSessions::is_tracking() const {
  std::lock_guard lock(mutex_);
  return activity_.is_tracking;
}

std::optional<CurrentApp> OpenSessions::current_app() const {
  std::lock_guard lock(mutex_);
  return activity_.current_app;
}

std::optional<browser_tracker::BrowserTab> OpenSessions::current_tab() const {
  std::lock_guard lock(mutex_);
  return browser_.current_tab;
}

void OpenSessions::start(const std::vector<CurrentApp>& running, std::optional<CurrentApp> front) {
  {
    std::lock_guard lock(mutex_);
    at::start_activity_tracker(activity_, changes_, running, std::move(front));
  }
  write_changes();
}

void OpenSessions::stop() {
  {
    std::lock_guard lock(mutex_);
    browser_tracker::end_browser_session(browser_, changes_);
    browser_tracker::forget_browser_app(browser_);
    at::stop_activity_tracker(activity_, changes_);
  }
  write_changes();
}

void OpenSessions::observe(const std::function<void(Observation&)>& body) {
  Observation observation(*this);
  {
    std::lock_guard lock(mutex_);
    body(observation);
  }
  write_changes(observation.write_now_);
}

bool OpenSessions::switch_to(CurrentApp app, int64_t at_ms) {
  bool opened = false;
  observe([&](Observation& o) {
    if (o.closed()) return;
    o.switch_to(std::move(app), at_ms);
    opened = true;
  });
  return opened;
}

void OpenSessions::Observation::switch_to(CurrentApp app, int64_t at_ms) {
  at::switch_app_session(s_.activity_, s_.changes_, std::move(app), at_ms);
  // The switch closed the tab or project row they held, also for the same
  // application again: its tab or project starts afresh, never on a closed
  // row (which a later pass would extend).
  browser_tracker::clear_browser_tracker(s_.browser_);
  project_tracker::clear_project_tracker(s_.project_);
}

void OpenSessions::end_everything(int64_t at_ms, bool for_exit) {
  observe([&](Observation& o) { o.end_everything(at_ms, for_exit); });
}

void OpenSessions::Observation::end_everything(int64_t at_ms, bool for_exit) {
  if (s_.browser_.bundle_id) {
    browser_tracker::end_browser_session(s_.browser_, s_.changes_, at_ms);
    browser_tracker::forget_browser_app(s_.browser_);
  }
  if (s_.project_.bundle_id) project_tracker::end_project_session(s_.project_, s_.changes_, at_ms);
  at::end_current_app_session(s_.activity_, s_.changes_, at_ms);
  if (for_exit) {
    s_.closed_ = true;
    write_now_ = true;
  }
}

std::optional<int64_t> OpenSessions::Observation::follow_project(const project_tracker::ProjectFocus& focus,
                                                                 const tracking::ProjectInfo& discovered,
                                                                 std::string context, int64_t at_ms) {
  auto& project = s_.project_;
  project_tracker::handle_project_change(project, s_.changes_, focus, discovered, at_ms);
  at::set_sub_app(s_.activity_, s_.changes_, focus.project_name, std::move(context), project.session_id,
                  project.session_start.value_or(at_ms));
  return project.session_id;
}

std::optional<int64_t> OpenSessions::Observation::follow_tab(const std::string& bundle_id, const std::string& app_name,
                                                             const std::string& url,
                                                             const std::optional<std::string>& title,
                                                             std::string context, int64_t at_ms) {
  auto& browser = s_.browser_;
  browser_tracker::handle_domain_change(browser, s_.changes_, bundle_id, app_name, url, title, at_ms);
  at::set_sub_app(s_.activity_, s_.changes_, browser.current_tab->domain, std::move(context), browser.session_id,
                  browser.session_start.value_or(at_ms));
  return browser.session_id;
}

std::optional<int64_t> OpenSessions::Observation::follow_page(const std::string& bundle_id,
                                                              const std::string& app_name, const std::string& page,
                                                              std::string context, int64_t at_ms) {
  auto& browser = s_.browser_;
  browser_tracker::handle_tab_without_url(browser, s_.changes_, bundle_id, app_name, page, at_ms);
  at::set_sub_app(s_.activity_, s_.changes_, page, std::move(context), browser.session_id,
                  browser.session_start.value_or(at_ms));
  return browser.session_id;
}

void OpenSessions::record_input(at::CountedInput counted, uint64_t keystrokes, uint64_t clicks, int64_t until_ms) {
  std::lock_guard lock(mutex_);
  at::record_input_counts(activity_, changes_, counted, keystrokes, clicks, until_ms);
}

void OpenSessions::Observation::record_input(at::CountedInput counted, uint64_t keystrokes, uint64_t clicks,
                                             int64_t until_ms) {
  at::record_input_counts(s_.activity_, s_.changes_, counted, keystrokes, clicks, until_ms);
}

void OpenSessions::refresh_open_rows(int64_t now) {
  {
    std::lock_guard lock(mutex_);
    if (!activity_.is_tracking) return;
    database::Change change;
    change.at = now;
    change.target = "tamrix_lib::services::activity_tracker::sessions";
    if (activity_.current_session_id && activity_.session_start)
      change.statements.push_back(at::close_row(*activity_.current_session_id, now, now - *activity_.session_start,
                                                "Failed to update app session duration: "));
    if (activity_.current_sub_session_id) {
      auto extend = at::end_sub_row(*activity_.current_sub_session_id, now);
      extend.failure = "Failed to update sub_app session duration: ";
      change.statements.push_back(std::move(extend));
    }
    if (change.statements.empty()) return;
    changes_.keep(std::move(change));
  }
  write_changes();
}

void OpenSessions::forget_quit_apps(const std::set<std::string>& running) {
  std::lock_guard lock(mutex_);
  at::cleanup_running_apps(activity_, running);
}

void OpenSessions::note_idle_start(int64_t start) {
  std::lock_guard lock(mutex_);
  Observation(*this).note_idle_start(start);
}

void OpenSessions::Observation::note_idle_start(int64_t start) {
  at::note_idle_start(s_.activity_, start);
  log::debug(kTracker, "[IDLE] User went idle (start_time={}), break timer reset", start);
}

void OpenSessions::resume_from_idle(int64_t now) {
  {
    std::lock_guard lock(mutex_);
    const auto app_name = activity_.current_app ? std::optional<std::string>(activity_.current_app->name) : std::nullopt;
    log::info(kTracker, "[BREAK] on_resume_from_idle: is_running={}, current_app={}", activity_.is_tracking,
              support::debug_optional(app_name));
    if (activity_.is_tracking && activity_.current_app) {
      log::info(kTracker, "[BREAK] Restarting timer after idle (user resumed)");
      at::start_break_timer(activity_.break_reminder);
    } else {
      log::warn(kTracker, "[BREAK] NOT restarting timer: is_running={}, has_app={}", activity_.is_tracking,
                activity_.current_app.has_value());
    }
    // Taken even with no session open, so that no later close counts it.
    const auto last_input = at::take_idle_start(activity_);
    const auto session =
        activity_.current_sub_session_id ? activity_.current_sub_session_id : activity_.current_session_id;
    if (!last_input || !session) return;
    database::Change change;
    change.at = now;
    change.target = std::string(kTracker);
    change.statements.push_back(at::idle_period(*session, *last_input, now));
    changes_.keep(std::move(change));
  }
  write_changes();
}

std::optional<OpenSessions::DueBreak> OpenSessions::take_break_notice(int64_t threshold_ms, int64_t now) {
  std::lock_guard lock(mutex_);
  const auto app_name = activity_.current_app ? std::optional<std::string>(activity_.current_app->name) : std::nullopt;
  auto notice = at::due_break_notice(activity_.break_reminder, threshold_ms, now, app_name);
  if (!notice) return std::nullopt;
  at::note_break_notice_sent(activity_.break_reminder, now);
  return DueBreak{std::move(*notice), app_name};
}

void OpenSessions::arrange(const std::function<void(Parts)>& change) {
  {
    std::lock_guard lock(mutex_);
    change(Parts{activity_, browser_, project_, changes_});
  }
  write_changes();
}

void OpenSessions::clear_tracked_data(const std::function<bool()>& clear) {
  {
    auto writing = changes_.hold_writing();
    if (!clear()) return;
    std::lock_guard lock(mutex_);
    at::reopen_after_clear(activity_, changes_);
    const bool was_open = browser_.session_id.has_value();
    const auto tab = browser_.current_tab;
    const auto bundle_id = browser_.bundle_id;
    const auto app_name = browser_.app_name;
    browser_tracker::clear_browser_tracker(browser_);
    if (was_open && tab && bundle_id && app_name) {
      if (!tab->url.empty())
        browser_tracker::handle_domain_change(browser_, changes_, *bundle_id, *app_name, tab->url,
                                              tab->title.empty() ? std::nullopt : std::optional<std::string>(tab->title));
      else
        browser_tracker::handle_tab_without_url(browser_, changes_, *bundle_id, *app_name, tab->title);
      at::adopt_sub_session(activity_, *bundle_id, browser_.session_id);
    }
    // The project row is among the deleted ones: the next project change
    // opens a new one.
    project_tracker::clear_project_tracker(project_);
  }
  write_changes();
}

}  // namespace tamrix::services::open_sessions

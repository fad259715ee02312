#include "services/browser_tracker/tracker.h"

#include "services/activity_tracker/sessions.h"
#include "support/debug_format.h"
#include "support/json.h"
#include "support/log.h"
#include "tracking/domain.h"
#include "tracking/sub_app_context.h"

namespace tamrix::services::browser_tracker {
namespace {

constexpr std::string_view kLifecycle = "tamrix_lib::services::browser_tracker::lifecycle";

void remember_browser(BrowserTracker& tracker, const std::string& bundle_id, const std::string& app_name) {
  tracker.bundle_id = bundle_id;
  tracker.app_name = app_name;
}

std::optional<database::OpenRow> open_tab(const BrowserTracker& tracker) {
  return database::open_row(tracker.session_id, tracker.session_start);
}

void forget_tab(BrowserTracker& tracker) {
  tracker.session_id.reset();
  tracker.session_start.reset();
  tracker.current_tab.reset();
}

// Ends the open tab and starts `tab`'s session at `start`, as one change.
void start_new(BrowserTracker& tracker, database::ChangeQueue& queue, BrowserTab tab, int64_t start) {
  const std::string app_name = tracker.app_name.value_or(tab.browser);
  const std::string bundle_id = tracker.bundle_id.value_or("");
  const Json context = support::to_json(tracking::TabRowContext{tab.title, tab.url});
  auto change = activity_tracker::sub_app_change(open_tab(tracker), start, kLifecycle, "browser");
  const int64_t id = queue.next_id("app_sessions");
  change.opens = id;
  auto insert = activity_tracker::insert_sub_app_session(id, "browser_tab", app_name, bundle_id, start, tab.domain, context);
  insert.failure = "Failed to start browser session: ";
  change.statements.push_back(std::move(insert));
  queue.keep(std::move(change));
  log::debug(kLifecycle, "Started browser session: {} - {} (session_id: Some({}))", app_name,
             tab.domain.value_or("unknown"), id);
  tracker.session_id = id;
  tracker.session_start = start;
  tracker.current_tab = std::move(tab);
}

}  // namespace

std::string browser_display_name(std::string_view bundle_id) {
  if (bundle_id == "com.apple.Safari") return "Safari";
  if (bundle_id == "com.google.Chrome" || bundle_id == "com.google.Chrome.canary") return "Google Chrome";
  if (bundle_id == "com.brave.Browser") return "Brave Browser";
  if (bundle_id == "org.mozilla.firefox") return "Firefox";
  if (bundle_id == "com.microsoft.edgemac") return "Microsoft Edge";
  if (bundle_id == "company.thebrowser.Browser") return "Arc";
  return "Unknown Browser";
}

void handle_domain_change(BrowserTracker& tracker, database::ChangeQueue& queue, const std::string& bundle_id,
                          const std::string& app_name, const std::string& url,
                          const std::optional<std::string>& title, int64_t at_ms) {
  const int64_t now = activity_tracker::moment_of(at_ms, tracker.session_start);
  const auto domain = tracking::address_domain(url);
  const std::string page_title = title.value_or("");
  remember_browser(tracker, bundle_id, app_name);
  if (tracker.current_tab && tracker.current_tab->domain == domain) {
    tracker.current_tab->url = url;
    tracker.current_tab->title = page_title;
    return;
  }
  start_new(tracker, queue, BrowserTab{browser_display_name(bundle_id), page_title, url, domain}, now);
  log::info(kLifecycle, "Domain changed: {} - started new session", support::debug_optional(domain));
}

void handle_tab_without_url(BrowserTracker& tracker, database::ChangeQueue& queue, const std::string& bundle_id,
                            const std::string& app_name, const std::string& title, int64_t at_ms) {
  const int64_t now = activity_tracker::moment_of(at_ms, tracker.session_start);
  remember_browser(tracker, bundle_id, app_name);
  if (tracker.current_tab && tracker.current_tab->domain == title) {
    tracker.current_tab->title = title;
    return;
  }
  start_new(tracker, queue, BrowserTab{browser_display_name(bundle_id), title, "", title}, now);
  log::info(kLifecycle, "Browser tab (no URL): '{}' - started new session", title);
}

void end_browser_session(BrowserTracker& tracker, database::ChangeQueue& queue, int64_t at_ms) {
  if (const auto open = open_tab(tracker))
    queue.keep(activity_tracker::sub_app_change(open, activity_tracker::moment_of(at_ms, open->start), kLifecycle,
                                                "browser"));
  forget_tab(tracker);
}

void forget_browser_app(BrowserTracker& tracker) {
  tracker.bundle_id.reset();
  tracker.app_name.reset();
}

void clear_browser_tracker(BrowserTracker& tracker) { tracker = BrowserTracker{}; }

}  // namespace tamrix::services::browser_tracker

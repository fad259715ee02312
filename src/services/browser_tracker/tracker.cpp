#include "services/browser_tracker/tracker.h"

#include "database/change.h"
#include "database/change_queue.h"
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

// Inside a change: closes the open tab's row at `end`.
void close_open_tab(database::Connection& conn, const std::optional<database::OpenRow>& open, int64_t end) {
  if (open) activity_tracker::close_sub_app_row(conn, open->id, open->start, end, kLifecycle, "browser");
}

void forget_tab(BrowserTracker& tracker) {
  tracker.session_id.reset();
  tracker.session_start.reset();
  tracker.current_tab.reset();
}

// Ends the open tab and starts `tab`'s session at `start`, as one change.
bool start_new(BrowserTracker& tracker, database::Pool& pool, BrowserTab tab, int64_t start) {
  const std::string app_name = tracker.app_name.value_or(tab.browser);
  const std::string bundle_id = tracker.bundle_id.value_or("");
  const Json context = support::to_json(tracking::TabRowContext{tab.title, tab.url});
  const auto open = open_tab(tracker);
  auto change = database::closing_change(open, start);
  change.opens_row = true;
  change.write = [open, start, app_name, bundle_id, domain = tab.domain, context](database::Connection& conn,
                                                                                  std::optional<int64_t> id) {
    close_open_tab(conn, open, start);
    return database::step(kLifecycle, "Failed to start browser session: ", [&] {
      return activity_tracker::insert_sub_app_session(conn, id, "browser_tab", app_name, bundle_id, start, domain,
                                                      context);
    });
  };
  const auto kept = database::session_changes(pool).keep(kLifecycle, std::move(change));
  if (!kept) return false;
  const int64_t id = *kept.row_id;
  log::debug(kLifecycle, "Started browser session: {} - {} (session_id: Some({}))", app_name,
             tab.domain.value_or("unknown"), id);
  tracker.session_id = id;
  tracker.session_start = start;
  tracker.current_tab = std::move(tab);
  return true;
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

bool handle_domain_change(BrowserTracker& tracker, database::Pool& pool, const std::string& bundle_id,
                          const std::string& app_name, const std::string& url,
                          const std::optional<std::string>& title, int64_t at_ms) {
  const int64_t now = activity_tracker::moment_of(at_ms, tracker.session_start);
  const auto domain = tracking::address_domain(url);
  const std::string page_title = title.value_or("");
  remember_browser(tracker, bundle_id, app_name);
  if (tracker.current_tab && tracker.current_tab->domain == domain) {
    tracker.current_tab->url = url;
    tracker.current_tab->title = page_title;
    return true;
  }
  if (!start_new(tracker, pool, BrowserTab{browser_display_name(bundle_id), page_title, url, domain}, now))
    return false;
  log::info(kLifecycle, "Domain changed: {} - started new session", support::debug_optional(domain));
  return true;
}

bool handle_tab_without_url(BrowserTracker& tracker, database::Pool& pool, const std::string& bundle_id,
                            const std::string& app_name, const std::string& title, int64_t at_ms) {
  const int64_t now = activity_tracker::moment_of(at_ms, tracker.session_start);
  remember_browser(tracker, bundle_id, app_name);
  if (tracker.current_tab && tracker.current_tab->domain == title) {
    tracker.current_tab->title = title;
    return true;
  }
  if (!start_new(tracker, pool, BrowserTab{browser_display_name(bundle_id), title, "", title}, now)) return false;
  log::info(kLifecycle, "Browser tab (no URL): '{}' - started new session", title);
  return true;
}

bool end_browser_session(BrowserTracker& tracker, database::Pool& pool, int64_t at_ms) {
  const auto open = open_tab(tracker);
  const int64_t at = open ? activity_tracker::moment_of(at_ms, open->start) : 0;
  if (!database::keep_closing(pool, kLifecycle, open, at, close_open_tab)) return false;
  forget_tab(tracker);
  return true;
}

void forget_browser_app(BrowserTracker& tracker) {
  tracker.bundle_id.reset();
  tracker.app_name.reset();
}

void clear_browser_tracker(BrowserTracker& tracker) { tracker = BrowserTracker{}; }

}  // namespace tamrix::services::browser_tracker

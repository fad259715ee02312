#include "services/browser_tracker/tracker.h"

#include "database/rows.h"
#include "services/activity_tracker/sessions.h"
#include "services/browser_tracker/domain.h"
#include "support/clock.h"
#include "support/dates.h"
#include "support/debug_format.h"
#include "support/json.h"
#include "support/log.h"

namespace tamrix::services::browser_tracker {
namespace {

constexpr std::string_view kLifecycle = "tamrix_lib::services::browser_tracker::lifecycle";

void remember_browser(BrowserTracker& tracker, const std::string& bundle_id, const std::string& app_name) {
  tracker.bundle_id = bundle_id;
  tracker.app_name = app_name;
}

void start_new(BrowserTracker& tracker, database::Pool& pool, BrowserTab tab, int64_t start) {
  end_browser_session(tracker, pool);
  start_browser_session(tracker, pool, tab, start);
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

void handle_domain_change(BrowserTracker& tracker, database::Pool& pool, const std::string& bundle_id,
                          const std::string& app_name, const std::string& url,
                          const std::optional<std::string>& title) {
  const int64_t now = support::clock().now_ms();
  const auto domain = extract_domain(url);
  const std::string page_title = title.value_or("");
  remember_browser(tracker, bundle_id, app_name);
  if (tracker.current_tab && tracker.current_tab->domain == domain) {
    tracker.current_tab->url = url;
    tracker.current_tab->title = page_title;
    return;
  }
  start_new(tracker, pool, BrowserTab{browser_display_name(bundle_id), page_title, url, domain}, now);
  log::info(kLifecycle, "Domain changed: {} - started new session", support::debug_optional(domain));
}

std::optional<int64_t> handle_tab_without_url(BrowserTracker& tracker, database::Pool& pool,
                                              const std::string& bundle_id, const std::string& app_name,
                                              const std::string& title) {
  const int64_t now = support::clock().now_ms();
  remember_browser(tracker, bundle_id, app_name);
  if (tracker.current_tab && tracker.current_tab->domain == title) {
    tracker.current_tab->title = title;
    return tracker.session_id;
  }
  start_new(tracker, pool, BrowserTab{browser_display_name(bundle_id), title, "", title}, now);
  log::info(kLifecycle, "Browser tab (no URL): '{}' - started new session", title);
  return tracker.session_id;
}

void start_browser_session(BrowserTracker& tracker, database::Pool& pool, const BrowserTab& tab, int64_t start) {
  const std::string date = support::local_date_string(support::clock().now_ms());
  const std::string app_name = tracker.app_name.value_or(tab.browser);
  const std::string bundle_id = tracker.bundle_id.value_or("");
  Json context = Json::object();
  context["title"] = tab.title;
  context["url"] = tab.url;

  tracker.session_start = start;
  tracker.session_id.reset();
  auto conn = pool.get_connection();
  try {
    tracker.session_id = activity_tracker::insert_sub_app_session(*conn, "browser_tab", app_name, bundle_id, start, date,
                                                                  tab.domain, context);
  } catch (const std::exception& e) {
    log::error(kLifecycle, "Failed to start browser session: {}", e.what());
  }
  log::debug(kLifecycle, "Started browser session: {} - {} (session_id: {})", app_name, tab.domain.value_or("unknown"),
             support::debug_optional(tracker.session_id));
}

void end_browser_session(BrowserTracker& tracker, database::Pool& pool) {
  if (tracker.session_id && tracker.session_start) {
    const int64_t now = support::clock().now_ms();
    const int64_t duration = now - *tracker.session_start;
    const int64_t id = *tracker.session_id;
    auto conn = pool.get_connection();
    try {
      activity_tracker::close_session_row(*conn, id, now, duration);
    } catch (const std::exception& e) {
      log::error(kLifecycle, "Failed to end browser session: {}", e.what());
    }
    log::debug(kLifecycle, "Ended browser session {} (duration: {}ms)", id, duration);
  }
  tracker.session_id.reset();
  tracker.session_start.reset();
  tracker.current_tab.reset();
}

void clear_browser_tracker(BrowserTracker& tracker) { tracker = BrowserTracker{}; }

}  // namespace tamrix::services::browser_tracker

#pragma once
// One "browser_tab" session per web domain visited while a browser is in
// front: pages and titles of one domain stay in one session; a tab without a
// readable address is keyed by its page title. Held in AppState behind its
// Part of capture's open sessions (open_sessions.h), under their lock.
//
// Ending one tab's session and starting the next is one change, at the
// moment `at_ms` (0: now), kept like the app sessions' (sessions.h).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/change_queue.h"

namespace tamrix::services::browser_tracker {

struct BrowserTab {
  std::string browser;  // browser_display_name
  std::string title;    // empty when none was given
  std::string url;      // empty for a tab without address
  std::optional<std::string> domain;  // the session key; absent when the address has no host
};

struct BrowserTracker {
  std::optional<int64_t> session_id;  // open row; absent when none or its insert failed
  std::optional<int64_t> session_start;
  std::optional<BrowserTab> current_tab;
  std::optional<std::string> bundle_id;
  std::optional<std::string> app_name;
};

// "Safari", "Google Chrome", … for the browsers the interface names; else
// "Unknown Browser".
std::string browser_display_name(std::string_view bundle_id);

// Keeps the session for the same domain (updating the tab in memory) or
// starts one for the new domain. The caller reads session_id afterwards.
void handle_domain_change(BrowserTracker& tracker, database::ChangeQueue& queue, const std::string& bundle_id,
                          const std::string& app_name, const std::string& url,
                          const std::optional<std::string>& title, int64_t at_ms = 0);

// The same for a tab without address, keyed by `title`.
void handle_tab_without_url(BrowserTracker& tracker, database::ChangeQueue& queue, const std::string& bundle_id,
                            const std::string& app_name, const std::string& title, int64_t at_ms = 0);

// Closes the open row and forgets the tab; bundle_id and app_name stay.
void end_browser_session(BrowserTracker& tracker, database::ChangeQueue& queue, int64_t at_ms = 0);
// The browser left the front: its bundle identifier and name go, the rest stays.
void forget_browser_app(BrowserTracker& tracker);
// Forgets everything without writing (the row was closed with the app
// session, or the tracked data was cleared).
void clear_browser_tracker(BrowserTracker& tracker);

}  // namespace tamrix::services::browser_tracker

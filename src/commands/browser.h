#pragma once
// The browser reports: browser_get_summary, browser_get_top_domains, the tab
// lists (browser_get_tabs_for_domain, browser_search_tabs,
// browser_get_tabs_for_date, browser_get_today_tabs, browser_get_recent_tabs)
// and browser_get_current_tab. They read the "browser_tab" rows capture
// writes, one per visit of a web domain; every text from outside reaches the
// statements only as a bound parameter.
#include <cstdint>
#include <optional>
#include <string>

#include "support/record.h"

namespace tamrix::commands {

// Today's local date, "%Y-%m-%d", at the moment of the call.
std::string today_date_string();

// The statements of browser_get_summary (?1 the date) and
// browser_get_top_domains (?1 the date, ?2 the limit).
const std::string& browser_summary_sql();
const std::string& top_domains_sql();

struct BrowserSummary {
  std::string browser;  // the browser's app_name
  std::string bundle_id;
  int64_t total_duration_ms = 0;
  int32_t tab_count = 0;
  int32_t unique_domains = 0;  // distinct non-NULL domains

  static constexpr std::string_view record_name = "BrowserSummary";
  TAMRIX_FIELDS(BrowserSummary, browser, bundle_id, total_duration_ms, tab_count, unique_domains);
};

struct CurrentTab {
  std::string browser_name;
  std::string title;
  std::string url;
  std::optional<std::string> domain;

  static constexpr std::string_view record_name = "CurrentTab";
  TAMRIX_FIELDS(CurrentTab, browser_name, title, url, domain);
};

}  // namespace tamrix::commands

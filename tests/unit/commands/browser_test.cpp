// The browser reports over two browsers, one of them on a page whose title
// and address are hostile text.
#include <gtest/gtest.h>

#include "report_day.h"
#include "services/browser_tracker/tracker.h"

using namespace tamrix;
using namespace tamrix::testkit::reports;

namespace {

const std::string kHostileTitle = R"(O'Brien "100%" <script>alert(1)</script>)";
const std::string kHostileUrl = "https://evil.example/?q=' OR 1=1 --";

// The seeded morning's Chrome tabs, and in Firefox:
//   github.com 14:00-14:10 (idle 14:02-14:04), evil.example 14:10-14:15,
//   a tab without domain 14:15-14:16; and a Chrome github.com tab the day before.
struct Browsing : ReportDay {
  Ids ids = seed_morning();
  int64_t fx_github = row("Firefox", kFirefox, "browser_tab", "github.com", at(14, 0), at(14, 10),
                           R"({"title":"Issues","url":"https://github.com/a/b/issues"})");
  int64_t fx_evil = row("Firefox", kFirefox, "browser_tab", "evil.example", at(14, 10), at(14, 15),
                         support::to_json_text(Json{{"title", kHostileTitle}, {"url", kHostileUrl}}));
  int64_t fx_blank = row("Firefox", kFirefox, "browser_tab", {}, at(14, 15), at(14, 16));
  int64_t yesterday = row("Google Chrome", kChrome, "browser_tab", "github.com", local_ms(2025, 3, 4, 8, 0),
                           local_ms(2025, 3, 4, 8, 30), R"({"title":"old","url":"https://github.com/"})");
  Browsing() { idle(fx_github, at(14, 2), at(14, 4)); }
};

}  // namespace

TEST(BrowserReports, SummaryPerBrowserCountsTabsAndDistinctDomains) {
  Browsing day;
  EXPECT_EQ(support::to_json_text(day.ok("browser_get_summary", {{"date", "2025-03-05"}})),
            R"([{"browser":"Google Chrome","bundleId":"com.google.Chrome","totalDurationMs":3600000,"tabCount":2,)"
            R"("uniqueDomains":2},{"browser":"Firefox","bundleId":"org.mozilla.firefox","totalDurationMs":960000,)"
            R"("tabCount":3,"uniqueDomains":2}])");
  EXPECT_EQ(day.ok("browser_get_summary"), day.ok("browser_get_summary", {{"date", "2025-03-05"}}));
  EXPECT_EQ(day.ok("browser_get_summary", {{"date", "2025-03-06"}}), Json::array());
}

TEST(BrowserReports, TopDomainsJoinBrowsersAndFillCategoryAndClass) {
  Browsing day;
  // An override with a category but no class: the class still comes from the domain table.
  day.exec("INSERT INTO app_categories (bundle_id, app_name, category, productivity_type, sub_app, updated_at) "
           "VALUES ('com.google.Chrome', 'Google Chrome', 'Learning', NULL, 'youtube.com', 0)");
  const Json top = day.ok("browser_get_top_domains", {{"date", "2025-03-05"}});
  EXPECT_EQ(support::to_json_text(top),
            R"([{"domain":"github.com","totalDurationMs":3000000,"visitCount":2,"category":"Development",)"
            R"("productivityType":"productive","representativeUrl":"https://github.com/a/b/issues"},)"
            R"({"domain":"youtube.com","totalDurationMs":1200000,"visitCount":1,"category":"Learning",)"
            R"("productivityType":"distracting","representativeUrl":"https://www.youtube.com/watch?v=1"},)"
            R"({"domain":"evil.example","totalDurationMs":300000,"visitCount":1,"category":"Browsers",)"
            R"("productivityType":"neutral","representativeUrl":"https://evil.example/?q=' OR 1=1 --"}])");
  EXPECT_EQ(day.ok("browser_get_top_domains", {{"limit", 1}}).size(), 1u);
  EXPECT_EQ(day.ok("browser_get_top_domains", {{"limit", 0}}), Json::array());
  EXPECT_EQ(day.ok("browser_get_top_domains", {{"limit", -1}}), top);
}

TEST(BrowserReports, SearchBindsTheQueryAndKeepsHostileTextAsData) {
  Browsing day;
  for (const char* query : {"O'Brien", "<script>", "100%", "' OR 1=1 --"}) {
    const Json found = day.ok("browser_search_tabs", {{"query", query}});
    ASSERT_EQ(ids_of(found), std::vector<int64_t>{day.fx_evil}) << query;
    EXPECT_EQ(found[0]["subAppContext"], support::to_json_text(Json{{"title", kHostileTitle}, {"url", kHostileUrl}}));
  }
  EXPECT_EQ(day.ok("browser_search_tabs", {{"query", "'); DELETE FROM app_sessions; --"}}), Json::array());
  // "%" matches every tab with a domain or a context, newest first; the blank tab has neither.
  EXPECT_EQ(ids_of(day.ok("browser_search_tabs", {{"query", "%"}})),
            (std::vector<int64_t>{day.fx_evil, day.fx_github, day.ids.youtube, day.ids.github, day.yesterday}));
  EXPECT_EQ(ids_of(day.ok("browser_search_tabs", {{"query", "GITHUB"}, {"limit", 2}})),
            (std::vector<int64_t>{day.fx_github, day.ids.github}));
}

TEST(BrowserReports, TabListsByDomainDateAndBrowserCarryIdlePeriods) {
  Browsing day;
  const Json github = day.ok("browser_get_tabs_for_domain", {{"domain", "github.com"}});
  EXPECT_EQ(ids_of(github), (std::vector<int64_t>{day.fx_github, day.ids.github, day.yesterday}));
  EXPECT_EQ(support::to_json_text(github[0]["idlePeriods"][0]["durationMs"]), "120000");
  EXPECT_EQ(ids_of(day.ok("browser_get_tabs_for_domain", {{"domain", "github.com"}, {"date", "2025-03-04"}})),
            std::vector<int64_t>{day.yesterday});
  EXPECT_EQ(ids_of(day.ok("browser_get_tabs_for_domain", {{"domain", "GitHub.com"}})), std::vector<int64_t>{});
  // One browser's detail mixed in the other's sessions of the domain.
  EXPECT_EQ(ids_of(day.ok("browser_get_tabs_for_domain", {{"domain", "github.com"}, {"bundleId", kFirefox}})),
            std::vector<int64_t>{day.fx_github});
  EXPECT_EQ(ids_of(day.ok("browser_get_tabs_for_domain",
                          {{"domain", "github.com"}, {"date", "2025-03-04"}, {"bundleId", kChrome}, {"limit", 5}})),
            std::vector<int64_t>{day.yesterday});

  EXPECT_EQ(ids_of(day.ok("browser_get_tabs_for_date", {{"date", "2025-03-05"}, {"bundleId", kFirefox}})),
            (std::vector<int64_t>{day.fx_blank, day.fx_evil, day.fx_github}));
  const Json today = day.ok("browser_get_today_tabs");
  EXPECT_EQ(ids_of(today), (std::vector<int64_t>{day.fx_blank, day.fx_evil, day.fx_github, day.ids.youtube,
                                                 day.ids.github}));
  EXPECT_EQ(day.ok("browser_get_recent_tabs"), today);
  EXPECT_EQ(ids_of(day.ok("browser_get_today_tabs", {{"bundleId", kChrome}, {"limit", 1}})),
            std::vector<int64_t>{day.ids.youtube});
  EXPECT_FALSE(day.call("browser_get_tabs_for_date").is_ok());
}

TEST(BrowserReports, CurrentTabIsTheTrackersOwn) {
  Browsing day;
  EXPECT_EQ(day.ok("browser_get_current_tab"), nullptr);
  day.app->state->sessions->arrange([](auto parts) {
    parts.browser.current_tab = services::browser_tracker::BrowserTab{"Firefox", kHostileTitle, "", std::nullopt};
  });
  EXPECT_EQ(support::to_json_text(day.ok("browser_get_current_tab")),
            R"({"browserName":"Firefox","title":"O'Brien \"100%\" <script>alert(1)</script>","url":"","domain":null})");
}

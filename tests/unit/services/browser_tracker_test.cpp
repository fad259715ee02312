#include "services/browser_tracker/tracker.h"

#include <gtest/gtest.h>

#include "support/capture_rows.h"
#include "support/clock.h"
#include "support/test_state.h"

namespace tamrix::services::browser_tracker {
namespace {

using testkit::session_rows;

class BrowserTabs : public ::testing::Test {
 protected:
  void SetUp() override { support::set_clock(clock); }
  void TearDown() override { support::set_clock(std::make_shared<support::SystemClock>()); }

  void visit(const std::string& url, std::optional<std::string> title = "Page") {
    app.written([&](auto& q) { handle_domain_change(tracker, q, "com.google.Chrome", "Chrome", url, title); });
    clock->advance(1000);
  }

  std::shared_ptr<support::ManualClock> clock = std::make_shared<support::ManualClock>(1'700'000'000'000);
  testkit::TestApp app;
  BrowserTracker tracker;
};

TEST_F(BrowserTabs, PagesOfOneDomainShareASessionThatKeepsTheFirstPage) {
  visit("https://docs.rs/a", "A");
  visit("https://docs.rs/b", "B");
  const auto rows = session_rows(*app.state, "browser_tab");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].sub_app, "docs.rs");
  EXPECT_EQ(rows[0].app_name, "Chrome");
  EXPECT_EQ(rows[0].sub_app_context, R"({"title":"A","url":"https://docs.rs/a"})");
  EXPECT_EQ(tracker.current_tab->url, "https://docs.rs/b");
  EXPECT_EQ(tracker.current_tab->browser, "Google Chrome");
}

TEST_F(BrowserTabs, EveryOtherHostIsAnotherSessionAndClosesThePrevious) {
  visit("https://example.com/");
  visit("https://www.example.com/");   // a leading www is another domain
  visit("https://api.example.com/");   // so is a sub-domain
  visit("about:blank", std::nullopt);  // no host: one absent domain
  visit("about:newtab", std::nullopt);
  const auto rows = session_rows(*app.state, "browser_tab");
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].sub_app, "example.com");
  EXPECT_EQ(rows[0].duration_ms, 1000);
  EXPECT_EQ(rows[1].sub_app, "www.example.com");
  EXPECT_EQ(rows[2].sub_app, "api.example.com");
  EXPECT_EQ(rows[3].sub_app, std::nullopt);
  EXPECT_EQ(rows[3].sub_app_context, R"({"title":"","url":"about:blank"})");
  EXPECT_EQ(rows[3].duration_ms, 0);  // still open
}

TEST_F(BrowserTabs, TabWithoutAddressIsKeyedByItsTitle) {
  const auto inbox = [&](auto& q) { handle_tab_without_url(tracker, q, "org.mozilla.firefox", "Firefox", "Inbox"); };
  app.written(inbox);
  const auto first = tracker.session_id;
  app.written(inbox);
  EXPECT_EQ(tracker.session_id, first);
  // The same page once its address can be read: the domain differs from the title.
  app.written([&](auto& q) {
    handle_domain_change(tracker, q, "org.mozilla.firefox", "Firefox", "https://mail.example/", "Inbox");
  });
  const auto rows = session_rows(*app.state, "browser_tab");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].sub_app, "Inbox");
  EXPECT_EQ(rows[0].sub_app_context, R"({"title":"Inbox","url":""})");
  EXPECT_EQ(rows[1].sub_app, "mail.example");
}

TEST_F(BrowserTabs, UnknownBrowserKeepsTheCallersApplicationName) {
  app.written([&](auto& q) {
    handle_domain_change(tracker, q, "com.example.Surf", "Surf", "https://a.example/", std::nullopt);
  });
  EXPECT_EQ(tracker.current_tab->browser, "Unknown Browser");
  EXPECT_EQ(session_rows(*app.state, "browser_tab").at(0).app_name, "Surf");
}

TEST_F(BrowserTabs, EndClosesTheRowAndKeepsTheBrowser) {
  visit("https://a.example/");
  app.written([&](auto& q) { end_browser_session(tracker, q); });
  EXPECT_FALSE(tracker.current_tab || tracker.session_id || tracker.session_start);
  EXPECT_EQ(tracker.bundle_id, "com.google.Chrome");
  EXPECT_EQ(session_rows(*app.state, "browser_tab").at(0).duration_ms, 1000);
  clear_browser_tracker(tracker);
  EXPECT_FALSE(tracker.bundle_id || tracker.app_name);
}

}  // namespace
}  // namespace tamrix::services::browser_tracker

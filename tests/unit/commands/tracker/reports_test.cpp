// The report commands over one seeded fixture (support/report_fixture.h):
// each command with its arguments against the exact reply it must give.
#include <gtest/gtest.h>

#include <map>

#include "commands/tracker/report_commands.h"
#include "support/clock.h"
#include "support/report_fixture.h"
#include "support/test_state.h"

namespace tamrix::commands::tracker {
namespace {

using testkit::kFixtureDay;
using testkit::local_ms;

// The fixture day's summary, field by field as the dashboard reads it:
// Code and Chrome count their projects and domains only (the tab without a
// domain is in Chrome's time but not the day's), Terminal takes its
// override's category and that category's class, Finder's missing duration
// is its end minus its start, Slack runs past midnight, and the program's
// own and the system's rows are nowhere; Terminal's idle is in its session.
// Terminal's and Slack's keys name no session, so no screen lists them and
// no day counts them (the summary alone used to).
constexpr const char* kFixtureDaySummary =
    R"({"date":"2024-03-04","totalActiveDurationMs":16200000,"totalKeystrokes":136,"totalClicks":4,)"
    R"("totalScrolls":0,"apps":[)"
    R"({"appName":"Code","bundleId":"com.microsoft.VSCode","activeDurationMs":7200000,"totalDurationMs":7200000,)"
    R"("idleDurationMs":0,"keystrokeCount":121,"clickCount":1,"scrollCount":0,"category":"Development",)"
    R"("productivityType":"productive","sessions":[)"
    R"({"startTime":1709548200000,"endTime":1709550000000,"durationMs":1800000,"totalDurationMs":1800000,)"
    R"("idlePeriods":[],"subApp":"notes","subAppCategory":"Productivity"},)"
    R"({"startTime":1709542800000,"endTime":1709548200000,"durationMs":5400000,"totalDurationMs":5400000,)"
    R"("idlePeriods":[],"subApp":"tamrix","subAppCategory":"Development"}],)"
    R"("projects":[)"
    R"({"projectName":"tamrix","ideName":"Code","bundleId":"com.microsoft.VSCode","totalDurationMs":5400000,)"
    R"("sessionCount":1,"projectPath":"/home/user/src/tamrix","gitRepo":"github.com/tamrix/tamrix",)"
    R"("gitBranch":"main","category":"Development","productivityType":"productive"},)"
    R"({"projectName":"notes","ideName":"Code","bundleId":"com.microsoft.VSCode","totalDurationMs":1800000,)"
    R"("sessionCount":1,"projectPath":null,"gitRepo":null,"gitBranch":null,"category":"Productivity",)"
    R"("productivityType":"neutral"}],)"
    R"("isBrowser":false,"isIde":true},)"
    R"({"appName":"Google Chrome","bundleId":"com.google.Chrome","activeDurationMs":3660000,)"
    R"("totalDurationMs":3660000,"idleDurationMs":0,"keystrokeCount":15,"clickCount":3,"scrollCount":0,)"
    R"("category":"Browsers","productivityType":"neutral","sessions":[)"
    R"({"startTime":1709542800000,"endTime":1709542860000,"durationMs":60000,"totalDurationMs":60000,)"
    R"("idlePeriods":[]},)"
    R"({"startTime":1709542500000,"endTime":1709542800000,"durationMs":300000,"totalDurationMs":300000,)"
    R"("idlePeriods":[],"subApp":"news.ycombinator.com","subAppCategory":"Reading"},)"
    R"({"startTime":1709541600000,"endTime":1709542500000,"durationMs":900000,"totalDurationMs":900000,)"
    R"("idlePeriods":[],"subApp":"github.com","subAppCategory":"Development"},)"
    R"({"startTime":1709541000000,"endTime":1709541600000,"durationMs":600000,"totalDurationMs":600000,)"
    R"("idlePeriods":[],"subApp":"youtube.com","subAppCategory":"Leisure"},)"
    R"({"startTime":1709539200000,"endTime":1709541000000,"durationMs":1800000,"totalDurationMs":1800000,)"
    R"("idlePeriods":[],"subApp":"github.com","subAppCategory":"Development"}],)"
    R"("domains":[)"
    R"({"domain":"github.com","totalDurationMs":2700000,"visitCount":2,"category":"Development",)"
    R"("productivityType":"productive","representativeUrl":"https://github.com/tamrix/tamrix/pulls"},)"
    R"({"domain":"youtube.com","totalDurationMs":600000,"visitCount":1,"category":"Leisure",)"
    R"("productivityType":"distracting","representativeUrl":"https://youtube.com/watch?v=1"},)"
    R"({"domain":"news.ycombinator.com","totalDurationMs":300000,"visitCount":1,"category":"Reading",)"
    R"("productivityType":"distracting","representativeUrl":"https://news.ycombinator.com/"}],)"
    R"("isBrowser":true,"isIde":false},)"
    R"({"appName":"Terminal","bundleId":"com.apple.Terminal","activeDurationMs":3000000,"totalDurationMs":3000000,)"
    R"("idleDurationMs":600000,"keystrokeCount":0,"clickCount":0,"scrollCount":0,"category":"Development",)"
    R"("productivityType":"productive","sessions":[)"
    R"({"startTime":1709557200000,"endTime":1709558400000,"durationMs":1200000,"totalDurationMs":1200000,)"
    R"("idlePeriods":[],"subAppCategory":"Development"},)"
    R"({"startTime":1709550000000,"endTime":1709551800000,"durationMs":1800000,"totalDurationMs":1800000,)"
    R"("idlePeriods":[{"id":1,"sessionId":10,"startTime":1709550600000,"endTime":1709551200000,"durationMs":600000}],)"
    R"("subAppCategory":"Development"}],)"
    R"("isBrowser":false,"isIde":false},)"
    R"({"appName":"Slack","bundleId":"com.tinyspeck.slackmacgap","activeDurationMs":1800000,)"
    R"("totalDurationMs":1800000,"idleDurationMs":0,"keystrokeCount":0,"clickCount":0,"scrollCount":0,)"
    R"("category":"Communication","productivityType":"neutral","sessions":[)"
    R"({"startTime":1709592600000,"endTime":1709594400000,"durationMs":1800000,"totalDurationMs":1800000,)"
    R"("idlePeriods":[]}],)"
    R"("isBrowser":false,"isIde":false},)"
    R"({"appName":"Finder","bundleId":"com.apple.finder","activeDurationMs":600000,"totalDurationMs":600000,)"
    R"("idleDurationMs":0,"keystrokeCount":0,"clickCount":0,"scrollCount":0,"category":"Utilities",)"
    R"("productivityType":"neutral","sessions":[)"
    R"({"startTime":1709560800000,"endTime":1709561400000,"durationMs":600000,"totalDurationMs":600000,)"
    R"("idlePeriods":[]}],)"
    R"("isBrowser":false,"isIde":false}]})";

struct ReportCommands : ::testing::Test {
  testkit::TestApp app;
  std::shared_ptr<support::ManualClock> clock = std::make_shared<support::ManualClock>(local_ms(kFixtureDay, 18, 0));

  void SetUp() override {
    testkit::seed_report_fixture(*app.state);
    support::set_clock(clock);
  }
  void TearDown() override { support::set_clock(std::make_shared<support::SystemClock>()); }

  std::string reply_text(const std::string& command, Json args) {
    auto reply = app.call(command, std::move(args));
    EXPECT_TRUE(reply.is_ok()) << command << ": " << reply.error();
    return support::to_json_text(reply.value());
  }

  std::vector<int64_t> event_ids(const std::string& command, Json args) {
    std::vector<int64_t> ids;
    const Json list = app.call(command, std::move(args)).value();
    for (const auto& e : list) ids.push_back(e["id"].get<int64_t>());
    return ids;
  }
};

TEST_F(ReportCommands, AnswerTheFixtureExactly) {
  struct Case {
    const char* command;
    Json args;
    std::string expected;
  };
  const Case cases[] = {
      {"tracker_get_daily_summary", {{"date", kFixtureDay}}, kFixtureDaySummary},
      {"tracker_get_today_summary", Json::object(), kFixtureDaySummary},
      {"tracker_get_range_summary", {{"startDate", kFixtureDay}, {"endDate", kFixtureDay}}, kFixtureDaySummary},
      // Dates compare as text: another form matches nothing.
      {"tracker_get_daily_summary", {{"date", "2024/03/04"}}, "null"},
      {"tracker_get_range_summary", {{"startDate", "2024-03-05"}, {"endDate", "2024-03-03"}}, "null"},
      {"tracker_get_app_events",
       {{"bundleId", "com.apple.Terminal"}, {"options", {{"date", kFixtureDay}, {"subApp", "x"}, {"eventType", "y"}}}},
       R"([{"id":9,"type":"app_deactivated","appName":"Terminal","bundleId":"com.apple.Terminal",)"
       R"("timestamp":1709551800000,"date":"2024-03-04","count":1},)"
       R"({"id":8,"type":"keystroke","appName":"Terminal","bundleId":"com.apple.Terminal",)"
       R"("timestamp":1709550300000,"date":"2024-03-04","count":7,"metadata":"{\"count\":7}"},)"
       R"({"id":7,"type":"app_activated","appName":"Terminal","bundleId":"com.apple.Terminal",)"
       R"("timestamp":1709550000000,"date":"2024-03-04","count":1}])"},
      {"tracker_get_sub_apps", {{"bundleId", "com.google.Chrome"}},
       R"([{"subApp":"github.com","totalDurationMs":4500000,"sessionCount":4},)"
       R"({"subApp":"youtube.com","totalDurationMs":600000,"sessionCount":1},)"
       R"({"subApp":"news.ycombinator.com","totalDurationMs":300000,"sessionCount":1}])"},
      {"tracker_get_sub_apps", {{"bundleId", "com.apple.Terminal"}}, "[]"},
      // Domains of every browser add up; a name used as both kinds would come twice.
      {"tracker_get_all_sub_app_names", Json::object(),
       R"([{"name":"tamrix","type":"project"},{"name":"github.com","type":"domain"},)"
       R"({"name":"notes","type":"project"},{"name":"youtube.com","type":"domain"},)"
       R"({"name":"news.ycombinator.com","type":"domain"}])"},
      {"tracker_get_stats", Json::object(),
       R"({"totalApps":9,"totalEvents":13,"totalSessions":25,"oldestDate":"2024-03-03"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(reply_text(c.command, c.args), c.expected) << c.command << " " << c.args;
}

// An IDE's "app" row is left out where its projects are listed, and its
// idle went with it: the summary said 0 idle and the detail screen none.
// It goes to the project open at the period's start, else to the next one
// starting before the app row ends.
TEST_F(ReportCommands, IdleOfARowLeftOutGoesToTheListedRows) {
  testkit::ReportRows rows(*app.state);
  const std::string day = "2024-03-06";
  const int64_t ide = rows.session("Code", "com.microsoft.VSCode", local_ms(day, 9, 0), 60);
  const int64_t api = rows.session("Code", "com.microsoft.VSCode", local_ms(day, 9, 5), 30, "project", "api");
  rows.session("Code", "com.microsoft.VSCode", local_ms(day, 9, 35), 25, "project", "web");
  rows.idle(ide, local_ms(day, 9, 0), local_ms(day, 9, 4), 240'000);    // before any project: the next one
  rows.idle(ide, local_ms(day, 9, 40), local_ms(day, 9, 50), 600'000);  // within web
  rows.idle(api, local_ms(day, 9, 10), local_ms(day, 9, 11), 60'000);   // its own
  const Json summary = app.call("tracker_get_daily_summary", {{"date", day}}).value();
  ASSERT_EQ(summary["apps"].size(), 1u);
  const Json& code = summary["apps"][0];
  EXPECT_EQ(code["idleDurationMs"], 900'000);
  std::map<std::string, std::vector<int64_t>> idle;
  for (const auto& s : code["sessions"])
    for (const auto& p : s["idlePeriods"]) idle[s["subApp"]].push_back(p["durationMs"].get<int64_t>());
  EXPECT_EQ(idle, (std::map<std::string, std::vector<int64_t>>{{"api", {240'000, 60'000}}, {"web", {600'000}}}));
  // The range summary adds them up as they are.
  const Json range = app.call("tracker_get_range_summary", {{"startDate", day}, {"endDate", day}}).value();
  EXPECT_EQ(range["apps"][0]["idleDurationMs"], 900'000);
}

TEST_F(ReportCommands, EventListsKeepTheirLimitsOrderAndOwnDataRule) {
  // Newest first; the program's own keystrokes (id 12) only when asked for.
  EXPECT_EQ(event_ids("tracker_get_events_for_date", {{"date", kFixtureDay}}),
            (std::vector<int64_t>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(event_ids("tracker_get_events_for_date", {{"date", kFixtureDay}, {"options", {{"bundleId", "com.tamrix.app"}}}}),
            (std::vector<int64_t>{12}));
  EXPECT_EQ(event_ids("tracker_get_app_events", {{"options", {{"bundleId", "com.tamrix.app"}, {"date", kFixtureDay}}}}),
            (std::vector<int64_t>{12}));
  // Without a date, today's events (the clock stands on the fixture day).
  EXPECT_EQ(event_ids("tracker_get_app_events", Json::object()).size(), 10u);
  EXPECT_EQ(event_ids("tracker_get_recent_events", Json::object()).size(), 12u);
  EXPECT_EQ(event_ids("tracker_get_recent_events", {{"limit", 2}}), (std::vector<int64_t>{11, 10}));
  EXPECT_EQ(event_ids("tracker_get_recent_events", {{"limit", 1}, {"options", {{"limit", 50}}}}),
            (std::vector<int64_t>{11}));
  EXPECT_EQ(event_ids("tracker_get_recent_events", {{"options", {{"limit", 3}}}}), (std::vector<int64_t>{11, 10, 9}));
  EXPECT_EQ(event_ids("tracker_get_recent_events", {{"limit", 0}}).size(), 0u);
  EXPECT_EQ(event_ids("tracker_get_recent_events", {{"limit", -1}}).size(), 12u);

  // The count of a row without readable metadata is 1.
  const auto code = app.call("tracker_get_app_events",
                             {{"bundleId", "com.microsoft.VSCode"}, {"options", {{"date", kFixtureDay}}}})
                        .value();
  ASSERT_EQ(code.size(), 3u);
  EXPECT_EQ(code[0]["count"], 1);  // no metadata
  EXPECT_FALSE(code[0].contains("metadata"));
  EXPECT_EQ(code[1]["count"], 1);  // "not json"
  EXPECT_EQ(code[2]["count"], 120);

  auto wrong = app.call("tracker_get_recent_events", {{"options", {{"limit", "5"}}}});
  EXPECT_FALSE(wrong.is_ok());
  EXPECT_FALSE(app.call("tracker_get_events_for_date", Json::object()).is_ok());
}

TEST_F(ReportCommands, AllAppsListEveryNameByNameIgnoringCase) {
  std::vector<std::string> names;
  const Json apps = app.call("tracker_get_all_apps").value();
  for (const auto& a : apps) {
    names.push_back(a["appName"].get<std::string>());
    EXPECT_EQ(a["isBrowser"], a["bundleId"] == "com.google.Chrome" || a["bundleId"] == "com.apple.Safari");
    EXPECT_EQ(a["isIde"], a["bundleId"] == "com.microsoft.VSCode");
  }
  // Terminal was tracked under two names; both Tamrix identities are listed.
  EXPECT_EQ(names, (std::vector<std::string>{"Code", "Dock", "Finder", "Google Chrome", "Safari", "Slack", "Tamrix",
                                             "Tamrix", "Terminal", "Terminal 2"}));
}

TEST_F(ReportCommands, HistoryCoversDaysEndingTodayWithDataOnly) {
  clock->set_now(local_ms("2024-03-05", 12, 0));
  const auto dates = [&](Json args) {
    std::vector<std::string> out;
    const Json days = app.call("tracker_get_history", std::move(args)).value();
    for (const auto& d : days) out.push_back(d["date"]);
    return out;
  };
  EXPECT_EQ(dates(Json::object()), (std::vector<std::string>{"2024-03-05", "2024-03-04", "2024-03-03"}));
  EXPECT_EQ(dates({{"days", 2}}), (std::vector<std::string>{"2024-03-05", "2024-03-04"}));
  EXPECT_EQ(dates({{"days", 1}}), (std::vector<std::string>{"2024-03-05"}));
  EXPECT_TRUE(dates({{"days", 0}}).empty());
  EXPECT_TRUE(dates({{"days", -2147483647 - 1}}).empty());
  // A start before the first writable date is no date at all, not the whole history.
  EXPECT_EQ(dates({{"days", 739'316}}).size(), 3u);  // from 0000-01-01
  EXPECT_TRUE(dates({{"days", 739'317}}).empty());
  EXPECT_TRUE(dates({{"days", 2147483647}}).empty());
  EXPECT_FALSE(app.call("tracker_get_history", {{"days", 1.5}}).is_ok());
}

// Three days into one range record: sums of every number, the newest day's
// names and addresses, sessions newest day first, one entry per browser.
TEST_F(ReportCommands, RangeSummaryMergesThreeDays) {
  const Json range =
      app.call("tracker_get_range_summary", {{"startDate", "2024-03-03"}, {"endDate", "2024-03-05"}}).value();
  EXPECT_EQ(range["date"], "2024-03-03");
  EXPECT_EQ(range["totalActiveDurationMs"], 16200000 + 4200000 + 2400000);
  EXPECT_EQ(range["totalKeystrokes"], 136 + 30);
  EXPECT_EQ(range["totalClicks"], 4);

  std::map<std::string, Json> apps;
  std::vector<std::string> order;
  for (const auto& a : range["apps"]) {
    apps[a["bundleId"]] = a;
    order.push_back(a["bundleId"]);
  }
  ASSERT_EQ(order.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 4),
            (std::vector<std::string>{"com.microsoft.VSCode", "com.google.Chrome", "com.apple.Terminal",
                                      "com.tinyspeck.slackmacgap"}));

  const Json& code = apps["com.microsoft.VSCode"];
  EXPECT_EQ(code["activeDurationMs"], 7200000 + 3600000);
  EXPECT_EQ(code["keystrokeCount"], 151);
  EXPECT_EQ(support::to_json_text(code["projects"][0]),
            R"({"projectName":"tamrix","ideName":"Code","bundleId":"com.microsoft.VSCode","totalDurationMs":9000000,)"
            R"("sessionCount":2,"projectPath":"/home/user/src/tamrix","gitRepo":"github.com/tamrix/tamrix",)"
            R"("gitBranch":"main","category":"Development","productivityType":"productive"})");

  // A domain's address is its latest visit of the newest day in any browser:
  // Safari's, which started after Chrome's on 2024-03-05.
  const Json& chrome = apps["com.google.Chrome"];
  EXPECT_EQ(chrome["activeDurationMs"], 1200000 + 3660000 + 600000);
  EXPECT_EQ(support::to_json_text(chrome["domains"][0]),
            R"({"domain":"github.com","totalDurationMs":4500000,"visitCount":4,"category":"Development",)"
            R"("productivityType":"productive","representativeUrl":"https://github.com/safari"})");
  ASSERT_EQ(chrome["sessions"].size(), 7u);
  EXPECT_EQ(chrome["sessions"][0]["startTime"], local_ms("2024-03-05", 8, 0));
  EXPECT_EQ(chrome["sessions"][6]["startTime"], local_ms("2024-03-03", 21, 0));

  const Json& safari = apps["com.apple.Safari"];
  EXPECT_EQ(safari["domains"].size(), 1u);
  EXPECT_EQ(safari["domains"][0]["totalDurationMs"], 600000);
  EXPECT_EQ(safari["domains"][0]["representativeUrl"], "https://github.com/safari");

  EXPECT_EQ(apps["com.apple.Terminal"]["appName"], "Terminal 2");
  EXPECT_EQ(apps["com.apple.Terminal"]["activeDurationMs"], 600000 + 3000000);
  EXPECT_FALSE(apps["com.apple.Terminal"].contains("domains"));

  // A range holding one day of data answers that day as it is, with its own date.
  const Json one = app.call("tracker_get_range_summary", {{"startDate", "2024-03-01"}, {"endDate", "2024-03-03"}}).value();
  EXPECT_EQ(one["date"], "2024-03-03");
  EXPECT_EQ(one["totalActiveDurationMs"], 4200000);
}

TEST(SubAppNames, OfferOnlyHostNamesAsDomains) {
  struct Case {
    const char* name;
    const char* type;
    bool offered;
  };
  const Case cases[] = {
      {"example.com", "domain", true},
      {"localhost", "domain", true},
      {"a.b.c.uk", "domain", true},
      {"b\xC3\xBC" "cher.de", "domain", true},                  // bücher.de
      {"\xE4\xBE\x8B.\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88", "domain", true},  // a 9-byte label of letters
      {"example", "domain", false},
      {".example.com", "domain", false},
      {"example.com.", "domain", false},
      {"a..com", "domain", false},
      {"ex ample.com", "domain", false},
      {"ex\xC2\xA0" "ample.com", "domain", false},  // a no-break space
      {"192.168.1.1", "domain", false},
      {"example.c0m", "domain", false},
      {"example.abcdefghijk", "domain", false},
      {"", "domain", false},
      {"<b>.com", "domain", false},
      {"my project", "project", true},
      {"a<b", "project", false},
  };
  for (const auto& c : cases) EXPECT_EQ(offered_sub_app_name(c.name, c.type), c.offered) << c.name;
}

}  // namespace
}  // namespace tamrix::commands::tracker

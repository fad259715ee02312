// Usage of goals over one seeded week, by every path that measures it.
#include <gtest/gtest.h>

#include <algorithm>

#include "goal_fixture.h"
#include "services/goals/category_sessions.h"

using namespace tamrix;
using namespace tamrix::testkit::goals;

namespace {

constexpr const char* kSlack = "com.tinyspeck.slackmacgap";  // plain, "Communication" by the defaults

// Monday 2025-03-03 to Sunday 2025-03-09; "now" is Wednesday 14:00.
struct SeededWeek : GoalFixture {
  SeededWeek() {
    // The browser's own row covers the same hour as its tabs.
    session(kChrome, "app", std::nullopt, local_ms(2025, 3, 5, 10, 0), local_ms(2025, 3, 5, 11, 0));
    session(kChrome, "browser_tab", "github.com", local_ms(2025, 3, 5, 10, 0), local_ms(2025, 3, 5, 10, 20));
    session(kChrome, "browser_tab", "forum.example.org", local_ms(2025, 3, 5, 10, 20), local_ms(2025, 3, 5, 10, 50));
    session(kChrome, "browser_tab", "facebook.com", local_ms(2025, 3, 5, 10, 50), local_ms(2025, 3, 5, 11, 0));
    session(kChrome, "browser_tab", "facebook.com", local_ms(2025, 3, 8, 20, 0), local_ms(2025, 3, 8, 21, 0));  // Sat
    // One domain override; facebook.com is "Social" by the default tables.
    override_category(kChrome, "forum.example.org", "Social");

    session(kCode, "app", std::nullopt, local_ms(2025, 3, 5, 9, 0), local_ms(2025, 3, 5, 10, 0));
    session(kCode, "project", "tamrix", local_ms(2025, 3, 5, 9, 0), local_ms(2025, 3, 5, 9, 40));
    session(kCode, "project", "other", local_ms(2025, 3, 5, 9, 40), local_ms(2025, 3, 5, 10, 0));
    session(kCode, "project", "tamrix", local_ms(2025, 3, 3, 16, 0), local_ms(2025, 3, 3, 17, 0));  // Mon

    session(kTerminal, "app", std::nullopt, local_ms(2025, 3, 5, 12, 0), local_ms(2025, 3, 5, 12, 30));
    session(kTerminal, "app", std::nullopt, local_ms(2025, 3, 4, 8, 0), local_ms(2025, 3, 4, 10, 0));  // Tue
    // Not a kind of row a plain application counts with.
    session(kTerminal, "browser_tab", "example.com", local_ms(2025, 3, 5, 13, 0), local_ms(2025, 3, 5, 13, 10));
    // Never written or empty: nothing.
    session(kTerminal, "app", std::nullopt, local_ms(2025, 3, 5, 13, 0), local_ms(2025, 3, 5, 13, 0), 0);

    session(kSlack, "app", std::nullopt, local_ms(2025, 3, 5, 11, 0), local_ms(2025, 3, 5, 11, 45));
    session(kSlack, "app", std::nullopt, local_ms(2025, 3, 6, 9, 0), local_ms(2025, 3, 6, 9, 15));  // Thu
    // Two override rows with the same category must not count a session twice.
    override_category(kSlack, std::nullopt, "Social");
    override_category(kSlack, "huddle", "Social");
    // Last week, outside every period.
    session(kTerminal, "app", std::nullopt, local_ms(2025, 3, 2, 12, 0), local_ms(2025, 3, 2, 13, 0));
  }
};

TEST(GoalUsage, SeededWeekGivesEachGoalItsMinutesByEveryPath) {
  SeededWeek f;
  struct Case {
    const char* what;
    std::string type, target_type, target;
    std::string period;
    Json extra;
    int64_t single_min;  // goals_get_progress: every day of the current period
    int64_t batch_min;   // goals_get_all_progress: rest days and inactive days left out
    int64_t week_min;    // goals_get_all_progress_for_dates over Monday to Sunday
  } cases[] = {
      {"Social today: override tab, default tab, overridden app, once each", "limit", "category", "Social", "daily",
       Json::object(), 30 + 10 + 45, 85, 30 + 10 + 45 + 60 + 15},
      {"Social this week", "limit", "category", "Social", "weekly", Json::object(), 160, 160, 160},
      {"Development: default tab, IDE projects, plain app", "limit", "category", "Development", "daily", Json::object(),
       20 + 60 + 30, 110, 110 + 60 + 120},
      {"Browsers: the browser's own rows never count", "limit", "category", "Browsers", "daily", Json::object(), 0, 0,
       0},
      {"whole browser: its tabs only", "limit", "app", kChrome, "daily", Json::object(), 60, 60, 120},
      {"one domain of the browser", "limit", "app", kChrome, "weekly", {{"subTarget", "facebook.com"}}, 70, 70, 70},
      {"one project of the IDE", "minimum", "app", kCode, "weekly", {{"subTarget", "tamrix"}}, 100, 100, 100},
      {"plain app, rest day on Tuesday", "minimum", "app", kTerminal, "weekly", Json::object(), 150, 30, 30},
      {"browser on weekdays only", "minimum", "app", kChrome, "weekly", {{"activeDays", {1, 2, 3, 4, 5}}}, 120, 60, 60},
      {"Social today within 10:30-11:15",
       "limit",
       "category",
       "Social",
       "daily",
       {{"timeWindowStart", 37800}, {"timeWindowEnd", 40500}},
       20 + 10 + 15,
       45,
       45},
  };
  std::vector<int64_t> ids;
  for (const auto& c : cases) ids.push_back(f.goal(c.type, c.target_type, c.target, 1, c.period, c.extra));
  f.exec("INSERT INTO goal_rest_days (goal_id, date, created_at) VALUES (" + std::to_string(ids[7]) +
         ", '2025-03-04', 0)");

  std::map<int64_t, int64_t> batch, week;
  const auto all = f.call("goals_get_all_progress");
  for (const auto& p : all.value()) batch[p["goal"]["id"]] = p["currentMs"];
  const auto ranged_all =
      f.call("goals_get_all_progress_for_dates", {{"startDate", "2025-03-03"}, {"endDate", "2025-03-09"}});
  for (const auto& p : ranged_all.value()) week[p["goal"]["id"]] = p["currentMs"];
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const auto single = f.call("goals_get_progress", {{"id", ids[i]}}).value();
    EXPECT_EQ(single["currentMs"], c.single_min * kMinute) << c.what;
    EXPECT_EQ(batch[ids[i]], c.batch_min * kMinute) << c.what;
    EXPECT_EQ(week[ids[i]], c.week_min * kMinute) << c.what;
  }
  const auto ranged =
      f.call("goals_get_progress_for_dates", {{"id", ids[0]}, {"startDate", "2025-03-03"}, {"endDate", "2025-03-09"}});
  EXPECT_EQ(ranged.value()["currentMs"], 160 * kMinute);
}

TEST(GoalUsage, DisabledGoalsShowZeroInTheListButTheirRealUsageAlone) {
  SeededWeek f;
  const int64_t id = f.goal("minimum", "app", kTerminal, 60 * kMinute);
  f.call("goals_update", {{"id", id}, {"updates", {{"enabled", false}}}});
  const auto all = f.call("goals_get_all_progress").value();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]["currentMs"], 0);
  EXPECT_EQ(all[0]["remainingMs"], 60 * kMinute);
  EXPECT_EQ(all[0]["isAchieved"], false);
  EXPECT_EQ(
      f.call("goals_get_all_progress_for_dates", {{"startDate", "2025-03-03"}, {"endDate", "2025-03-09"}}).value(),
      Json::array());
  EXPECT_EQ(f.call("goals_get_progress", {{"id", id}}).value()["currentMs"], 30 * kMinute);
  EXPECT_TRUE(f.call("goals_get_progress", {{"id", id + 1}}).value().is_null());
}

TEST(CategorySelection, ResolvesLikeCategoryResolutionAndCountsEachRowOnce) {
  SeededWeek f;
  auto conn = f.pool().get_connection();
  auto rows = services::goals::select_category_sessions(
      *conn, {{"Social", "Development"}, "2025-03-05", "2025-03-05", true});
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.start_time < b.start_time; });
  std::vector<std::string> seen;
  for (const auto& r : rows) seen.push_back(r.category + " " + r.bundle_id + " " + r.sub_app.value_or("-"));
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "Development com.microsoft.VSCode tamrix",
                      "Development com.microsoft.VSCode other",
                      "Development com.google.Chrome github.com",
                      "Social com.google.Chrome forum.example.org",
                      "Social com.google.Chrome facebook.com",
                      "Social com.tinyspeck.slackmacgap -",
                      "Development com.apple.Terminal -",
                  }));
  // A sub-application override wins over the application's own; a browser
  // domain with neither falls to the domain defaults.
  f.override_category(kChrome, std::nullopt, "Social");
  f.override_category(kChrome, "github.com", "Learning");
  const auto social =
      services::goals::select_category_sessions(*conn, {{"Social"}, "2025-03-05", "2025-03-05", true});
  int chrome = 0;
  for (const auto& r : social) chrome += r.bundle_id == kChrome;
  EXPECT_EQ(chrome, 2);  // forum (its own override) and facebook (the app override now)
}

TEST(GoalUsage, WindowsReadWallClockOnTheDaylightSavingDay) {
  // Sunday 2025-03-30: Berlin clocks jump from 02:00 to 03:00.
  GoalFixture f(2025, 3, 30, 12, 0);
  f.session(kTerminal, "app", std::nullopt, local_ms(2025, 3, 30, 3, 30), local_ms(2025, 3, 30, 4, 30));
  f.session(kTerminal, "app", std::nullopt, local_ms(2025, 3, 30, 1, 30), local_ms(2025, 3, 30, 3, 30));
  const int64_t id =
      f.goal("limit", "app", kTerminal, kHour, "weekly", {{"timeWindowStart", 3 * 3600}, {"timeWindowEnd", 5 * 3600}});
  // 03:30-04:30 lies wholly in 03:00-05:00; 01:30-03:30 is one real hour over
  // two wall-clock hours, half of which are in the window.
  const auto p = f.call("goals_get_progress", {{"id", id}}).value();
  EXPECT_EQ(p["currentMs"], kHour + kHour / 4);
  EXPECT_EQ(f.call("goals_get_all_progress").value()[0]["currentMs"], kHour + kHour / 4);
}

}  // namespace

// What the goal screens read beyond a goal's own progress, over one seeded
// month: per-day usage, the month history, the week strips and the sessions.
#include <gtest/gtest.h>

#include "commands/goals/queries/daily_usage.h"
#include "commands/goals/queries/goal_loaders.h"
#include "goal_fixture.h"

using namespace tamrix;
using namespace tamrix::testkit::goals;

namespace {

// March 2025 (the 1st a Saturday); "now" is Wednesday the 12th, 15:00.
struct SeededMonth : GoalFixture {
  int64_t late_tab = 0, project_on_12th = 0, project_on_3rd = 0;
  SeededMonth() : GoalFixture(2025, 3, 12, 15, 0) {
    // The IDE's own rows cover its project rows and never count.
    session(kCode, "app", std::nullopt, local_ms(2025, 3, 3, 9, 0), local_ms(2025, 3, 3, 10, 0));
    project_on_3rd = session(kCode, "project", "tamrix", local_ms(2025, 3, 3, 9, 0), local_ms(2025, 3, 3, 10, 0));
    session(kCode, "project", "tamrix", local_ms(2025, 3, 4, 9, 0), local_ms(2025, 3, 4, 9, 30));
    session(kCode, "project", "tamrix", local_ms(2025, 3, 8, 10, 0), local_ms(2025, 3, 8, 12, 0));  // Saturday
    project_on_12th = session(kCode, "project", "tamrix", local_ms(2025, 3, 12, 9, 0), local_ms(2025, 3, 12, 9, 45));
    // A browser: its tabs count, its own rows never; one tab runs past midnight.
    session(kChrome, "app", std::nullopt, local_ms(2025, 3, 1, 20, 0), local_ms(2025, 3, 1, 21, 0));
    session(kChrome, "browser_tab", "facebook.com", local_ms(2025, 3, 1, 20, 0), local_ms(2025, 3, 1, 21, 0));
    late_tab =
        session(kChrome, "browser_tab", "facebook.com", local_ms(2025, 3, 11, 23, 30), local_ms(2025, 3, 12, 0, 30));
    session(kTerminal, "app", std::nullopt, local_ms(2025, 3, 10, 8, 0), local_ms(2025, 3, 10, 9, 0));
    // February: in the first week of a weekly view, but never read for March.
    session(kTerminal, "app", std::nullopt, local_ms(2025, 2, 28, 10, 0), local_ms(2025, 2, 28, 11, 0));
  }
  void rest_day(int64_t goal_id, const std::string& date) {
    exec("INSERT INTO goal_rest_days (goal_id, date, created_at) VALUES (" + std::to_string(goal_id) + ", '" + date +
         "', 0)");
  }
};

// One letter per entry: m met, x exceeded, p in-progress, . no-data, i inactive.
std::string letters(const Json& statuses) {
  std::string out;
  for (const auto& s : statuses) {
    const auto t = s.get<std::string>();
    out += t == "met" ? 'm' : t == "exceeded" ? 'x' : t == "in-progress" ? 'p' : t == "no-data" ? '.' : t[0];
  }
  return out;
}

std::string entry_letters(const Json& entries) {
  Json statuses = Json::array();
  for (const auto& e : entries) statuses.push_back(e["status"]);
  return letters(statuses);
}

TEST(GoalViews, SeededMonthGivesEachGoalItsDaysHistoryAndWeek) {
  SeededMonth f;
  struct Case {
    const char* what;
    std::string type, target_type, target, period;
    int64_t limit_min;
    Json extra;
    std::map<std::string, int64_t> per_day_min;  // daily_usage_for_goal over March
    std::string history;                         // one letter per day or week
    std::string week;                            // Monday 10th to Sunday 16th
    std::vector<double> week_percent;
    int64_t progress_min;  // current period, from the batch
  } cases[] = {
      // clang-format off
      {"IDE project time against a daily limit; equal to the limit is met",
       "limit", "app", kCode, "daily", 60, Json::object(),
       {{"2025-03-03", 60}, {"2025-03-04", 30}, {"2025-03-08", 120}, {"2025-03-12", 45}},
       "..mm...x...p...................", "..p....", {0, 0, 75, 0, 0, 0, 0}, 45},
      {"weekly Social minimum: a week without any counts as missed; a rest day counts in no week",
       "minimum", "category", "Social", "weekly", 90, Json::object(),
       {{"2025-03-01", 60}, {"2025-03-11", 60}},
       "xxp...", ".xp....", {0, 200.0 / 3, 0, 0, 0, 0, 0}, 0},
      {"window 09:00-09:40: the history takes each session's share as the batch does; Tuesday inactive",
       "limit", "app", kCode, "daily", 30,
       {{"timeWindowStart", 32400}, {"timeWindowEnd", 34800}, {"activeDays", {1, 3, 5}}},
       {{"2025-03-03", 60}, {"2025-03-04", 30}, {"2025-03-12", 45}},
       "iixi.i.ii.ix...................", ".ix....", {0, 0, 150, 0, 0, 0, 0}, 40},
      {"Development: IDE projects and a plain app by the defaults",
       "limit", "category", "Development", "daily", 60, Json::object(),
       {{"2025-03-03", 60}, {"2025-03-04", 30}, {"2025-03-08", 120}, {"2025-03-10", 60}, {"2025-03-12", 45}},
       "..mm...x.m.p...................", "m.p....", {100, 0, 75, 0, 0, 0, 0}, 45},
      {"one domain late at night: per-day usage counts the tab past midnight on its start date, the batch and the history nothing",
       "minimum", "app", kChrome, "daily", 30,
       {{"subTarget", "facebook.com"}, {"timeWindowStart", 82800}, {"timeWindowEnd", 86399}},
       {{"2025-03-11", 60}},
       "xxxxxxxxxxxp...................", ".mp....", {0, 200, 0, 0, 0, 0, 0}, 0},
      // clang-format on
  };
  std::vector<int64_t> ids;
  for (const auto& c : cases)
    ids.push_back(f.goal(c.type, c.target_type, c.target, c.limit_min * kMinute, c.period, c.extra));
  f.rest_day(ids[1], "2025-03-11");

  std::map<int64_t, Json> week;
  const auto strips = f.call("goals_get_all_with_week_progress");
  for (const auto& w : strips.value()) week[w["goal"]["id"]] = w;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const auto goal = *commands::goals::queries::load_goal(f.pool(), ids[i]);
    std::map<std::string, int64_t> per_day;
    for (const auto& [date, ms] :
         commands::goals::queries::daily_usage_for_goal(f.pool(), goal, "2025-03-01", "2025-03-31"))
      per_day[date] = ms / kMinute;
    EXPECT_EQ(per_day, c.per_day_min) << c.what;

    const auto history = f.call("goals_get_history", {{"id", ids[i]}, {"month", "2025-03"}});
    ASSERT_TRUE(history.is_ok()) << history.error();
    EXPECT_EQ(entry_letters(history.value()["entries"]), c.history) << c.what;

    const auto& w = week[ids[i]];
    EXPECT_EQ(letters(w["weekStatuses"]), c.week) << c.what;
    ASSERT_EQ(w["weekPercentages"].size(), 7u) << c.what;
    for (size_t d = 0; d < 7; ++d) EXPECT_DOUBLE_EQ(w["weekPercentages"][d].get<double>(), c.week_percent[d]) << c.what;
    EXPECT_EQ(w["progress"]["currentMs"], c.progress_min * kMinute) << c.what;
  }
}

TEST(GoalViews, HistoryLabelsAndSummary) {
  SeededMonth f;
  const int64_t daily = f.goal("limit", "app", kCode, 60 * kMinute);
  const int64_t weekly = f.goal("minimum", "category", "Social", 90 * kMinute, "weekly");

  const auto d = f.call("goals_get_history", {{"id", daily}, {"month", "2025-03"}}).value();
  ASSERT_EQ(d["entries"].size(), 31u);
  EXPECT_EQ(d["entries"][0]["date"], "2025-03-01");
  EXPECT_EQ(d["entries"][0]["periodLabel"], "Mar 01");
  EXPECT_EQ(d["entries"][7]["usageMs"], 120 * kMinute);
  EXPECT_EQ(d["entries"][7]["limitMs"], 60 * kMinute);
  EXPECT_EQ(d["entries"][7]["percentage"], 200.0);
  auto summary = d["summary"];
  EXPECT_DOUBLE_EQ(summary["successRate"].get<double>(), 200.0 / 3);
  summary.erase("successRate");
  EXPECT_EQ(summary, (Json{{"totalPeriods", 31},
                           {"metCount", 2},
                           {"exceededCount", 1},
                           {"noDataCount", 27},
                           {"currentStreak", 0},
                           {"bestStreak", 2},
                           // The in-progress day's 45 minutes count in the average too.
                           {"averageUsageMs", (60 + 30 + 120 + 45) * kMinute / 3}}));

  const auto w = f.call("goals_get_history", {{"id", weekly}, {"month", "2025-03"}}).value();
  std::vector<std::string> dates, labels;
  for (const auto& e : w["entries"]) {
    dates.push_back(e["date"]);
    labels.push_back(e["periodLabel"]);
  }
  EXPECT_EQ(dates, (std::vector<std::string>{"2025-02-24", "2025-03-03", "2025-03-10", "2025-03-17", "2025-03-24",
                                             "2025-03-31"}));
  EXPECT_EQ(labels.front(), "Feb 24 - Mar 02");
  EXPECT_EQ(labels.back(), "Mar 31 - Apr 06");
  EXPECT_EQ(w["entries"][0]["usageMs"], 60 * kMinute);  // the whole week: February 28 held no Social time
  // Missed weeks (with 60 and 0 minutes) and the one in progress (60).
  EXPECT_EQ(w["summary"]["averageUsageMs"], 60 * kMinute);

  // A month wholly ahead: nothing judged.
  const auto ahead = f.call("goals_get_history", {{"id", daily}, {"month", "2025-04"}}).value();
  EXPECT_EQ(ahead["summary"]["noDataCount"], 30);
  EXPECT_EQ(ahead["summary"]["successRate"], 0.0);

  EXPECT_TRUE(f.call("goals_get_history", {{"id", weekly + 1}, {"month", "2025-13"}}).value().is_null());
  const auto bad = f.call("goals_get_history", {{"id", daily}, {"month", "2025-13"}});
  ASSERT_FALSE(bad.is_ok());
  EXPECT_EQ(bad.error(), "Invalid month format: input is out of range");
  EXPECT_EQ(f.call("goals_get_history", {{"id", daily}, {"month", "2025-03-12"}}).error(),
            "Invalid month format: trailing input");
}

TEST(GoalViews, WeekProgressFiltersAndDisabledGoals) {
  SeededMonth f;
  const int64_t limit = f.goal("limit", "app", kCode, 60 * kMinute);
  const int64_t off = f.goal("limit", "app", kTerminal, 30 * kMinute);
  f.call("goals_update", {{"id", off}, {"updates", {{"enabled", false}}}});
  const int64_t habit = f.goal("minimum", "app", kTerminal, 30 * kMinute);

  auto ids = [&](Json args) {
    std::vector<int64_t> out;
    const auto reply = f.call("goals_get_all_with_week_progress", args);
    for (const auto& w : reply.value()) out.push_back(w["goal"]["id"]);
    return out;
  };
  EXPECT_EQ(ids(Json::object()), (std::vector<int64_t>{habit, off, limit}));
  EXPECT_EQ(ids({{"goalType", "limit"}}), (std::vector<int64_t>{off, limit}));
  EXPECT_EQ(ids({{"goalType", "limit"}, {"enabled", false}}), (std::vector<int64_t>{off}));
  EXPECT_EQ(ids({{"goalType", "Limit"}}), std::vector<int64_t>{});

  const auto disabled = f.call("goals_get_all_with_week_progress", {{"enabled", false}}).value()[0];
  EXPECT_EQ(letters(disabled["weekStatuses"]), ".......");
  EXPECT_EQ(disabled["weekPercentages"], Json::array({0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}));
  EXPECT_EQ(disabled["progress"]["currentMs"], 0);
  EXPECT_EQ(disabled["progress"]["remainingMs"], 30 * kMinute);
}

TEST(GoalSessions, ListTheTargetsSessionsWithTheirEvents) {
  SeededMonth f;
  const int64_t social = f.goal("minimum", "category", "Social", 90 * kMinute, "weekly");
  const int64_t windowed =
      f.goal("limit", "app", kCode, 30 * kMinute, "daily", {{"timeWindowStart", 32400}, {"timeWindowEnd", 34800}});
  // Three keystroke rows recorded against today's project session, and one
  // event of the IDE inside the 3rd's session that names no session.
  for (int i = 0; i < 3; ++i)
    f.exec(
        "INSERT INTO activity_events (type, app_name, bundle_id, timestamp, date, metadata, sub_app, session_id) "
        "VALUES ('keystroke', 'Code', '" +
        std::string(kCode) + "', " + std::to_string(local_ms(2025, 3, 12, 9, 10 + i)) +
        ", '2025-03-12', '{\"count\":5}', 'tamrix', " + std::to_string(f.project_on_12th) + ")");
  f.exec("INSERT INTO activity_events (type, app_name, bundle_id, timestamp, date) VALUES ('app_activated', 'Code', '" +
         std::string(kCode) + "', " + std::to_string(local_ms(2025, 3, 3, 9, 30)) + ", '2025-03-03')");

  // Category: the tabs its usage counts, latest first, not the browser's own rows.
  const auto month =
      f.call("goals_get_sessions", {{"id", social}, {"startDate", "2025-03-01"}, {"endDate", "2025-03-31"}}).value();
  ASSERT_EQ(month["sessions"].size(), 2u);
  EXPECT_EQ(month["sessions"][0]["id"], f.late_tab);
  EXPECT_EQ(month["sessions"][0]["subApp"], "facebook.com");
  EXPECT_EQ(month["sessions"][0]["appName"], kChrome);
  EXPECT_EQ(month["sessions"][0]["activeDurationMs"], 60 * kMinute);
  EXPECT_EQ(month["sessions"][0]["idlePeriods"], Json::array());
  EXPECT_EQ(month["periodStart"], "2025-03-01");

  // Without dates a weekly goal lists this week.
  const auto week = f.call("goals_get_sessions", {{"id", social}}).value();
  EXPECT_EQ(week["periodStart"], "2025-03-10");
  EXPECT_EQ(week["periodEnd"], "2025-03-16");
  EXPECT_EQ(week["sessions"].size(), 1u);

  // The window keeps sessions overlapping 09:00-09:40 whole and drops the
  // Saturday one from 10:00; the IDE's own rows are not listed.
  const auto code =
      f.call("goals_get_sessions", {{"id", windowed}, {"startDate", "2025-03-01"}, {"endDate", "2025-03-31"}}).value();
  std::vector<std::string> dates;
  for (const auto& s : code["sessions"]) dates.push_back(s["date"]);
  EXPECT_EQ(dates, (std::vector<std::string>{"2025-03-12", "2025-03-04", "2025-03-03"}));
  const auto& today = code["sessions"][0]["events"];
  ASSERT_EQ(today.size(), 3u);
  EXPECT_EQ(today[0]["timestamp"], local_ms(2025, 3, 12, 9, 12));  // newest first
  EXPECT_EQ(today[0]["count"], 5);
  EXPECT_EQ(today[0]["sessionId"], f.project_on_12th);
  const auto& third = code["sessions"][2]["events"];
  ASSERT_EQ(third.size(), 1u);
  EXPECT_EQ(third[0]["type"], "app_activated");
  EXPECT_FALSE(third[0].contains("sessionId"));
  EXPECT_EQ(third[0]["count"], 1);

  const auto daily = f.call("goals_get_sessions", {{"id", windowed}}).value();
  EXPECT_EQ(daily["periodStart"], "2025-03-12");
  EXPECT_EQ(daily["periodEnd"], "2025-03-12");
  EXPECT_TRUE(f.call("goals_get_sessions", {{"id", windowed + 1}}).value().is_null());
}

}  // namespace

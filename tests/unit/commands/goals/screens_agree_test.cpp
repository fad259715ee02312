// One seeded October read through every habit and goal screen's command and
// the exports: wherever two of them show the same day, week, streak or
// success rate, they show the same thing.
#include <gtest/gtest.h>

#include "goal_fixture.h"

using namespace tamrix;
using namespace tamrix::testkit::goals;

namespace {

// Tracking began Wednesday 2025-10-01; "now" is Tuesday 2025-11-04, 08:00,
// before any work today. Every weekday 40 minutes on a project, but none on
// Tuesday 14th and 20 minutes on Monday 20th; the terminal on Monday 13th
// and Thursday 16th.
struct SeededOctober : GoalFixture {
  SeededOctober() : GoalFixture(2025, 11, 4, 8, 0) {
    for (int day = 1; day <= 34; ++day) {
      const int y = 2025, m = day <= 31 ? 10 : 11, d = day <= 31 ? day : day - 31;
      const auto date = *support::parse_date(fmt_date(y, m, d));
      if (support::weekday(date) > 5 || (m == 10 && d == 14)) continue;
      const int minutes = m == 10 && d == 20 ? 20 : 40;
      session(kCode, "project", "tamrix", local_ms(y, m, d, 9, 0), local_ms(y, m, d, 9, minutes));
    }
    session(kTerminal, "app", std::nullopt, local_ms(2025, 10, 13, 14, 0), local_ms(2025, 10, 13, 14, 30));
    session(kTerminal, "app", std::nullopt, local_ms(2025, 10, 16, 14, 0), local_ms(2025, 10, 16, 14, 30));
  }
  static std::string fmt_date(int y, int m, int d) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
    return text;
  }
  Json value(const std::string& command, Json args = Json::object()) {
    auto r = call(command, std::move(args));
    if (!r.is_ok()) throw std::runtime_error(command + ": " + r.error());
    return r.value();
  }
};

// The calendar's status as the history words it.
std::string in_history_words(const std::string& status) {
  if (status == "missed") return "exceeded";
  if (status == "future") return "no-data";
  return status;
}

TEST(ScreensAgree, OneMonthReadsTheSameOnEveryScreen) {
  SeededOctober f;
  const int64_t weekdays = f.goal("minimum", "app", kCode, 30 * kMinute, "daily",
                                  {{"subTarget", "tamrix"}, {"activeDays", {1, 2, 3, 4, 5}}});
  f.call("habits_add_rest_day", {{"goalId", weekdays}, {"date", "2025-10-21"}});
  const int64_t weekly = f.goal("minimum", "app", kCode, 120 * kMinute, "weekly");
  const int64_t mon_wed_fri = f.goal("minimum", "app", kTerminal, 30 * kMinute, "daily", {{"activeDays", {1, 3, 5}}});
  const int64_t limit = f.goal("limit", "app", kCode, 35 * kMinute);

  struct Expect {
    int64_t id;
    uint32_t current, best;
  } expected[] = {
      // Today in progress; back to the rest day on the 21st, which joins the
      // run to the 22nd, and the 20th missed.
      {weekdays, 9, 9},
      // Five weeks met (the week of Sep 22 was before tracking began), this
      // week still in progress.
      {weekly, 5, 5},
      {mon_wed_fri, 0, 1},
  };

  std::map<int64_t, Json> listed;
  for (const auto& h : f.value("habits_get_all")) listed[h["goal"]["id"]] = h;
  std::map<int64_t, Json> progress;
  for (const auto& p : f.value("goals_get_all_progress")) progress[p["goal"]["id"]] = p;

  for (const auto& e : expected) {
    const auto calendar = f.value("habits_get_calendar", {{"goalId", e.id}, {"month", "2025-10"}});
    const auto history = f.value("goals_get_history", {{"id", e.id}, {"month", "2025-10"}});
    const auto& list = listed.at(e.id);
    const std::string what = "goal " + std::to_string(e.id);

    // The streaks, on the list, the calendar and the history.
    EXPECT_EQ(list["currentStreak"], e.current) << what;
    EXPECT_EQ(list["bestStreak"], e.best) << what;
    EXPECT_EQ(calendar["stats"]["currentStreak"], e.current) << what;
    EXPECT_EQ(calendar["stats"]["bestStreak"], e.best) << what;
    EXPECT_EQ(history["summary"]["currentStreak"], e.current) << what;
    EXPECT_EQ(history["summary"]["bestStreak"], e.best) << what;

    // Each day or week: one verdict and one usage.
    ASSERT_EQ(calendar["days"].size(), history["entries"].size()) << what;
    for (size_t i = 0; i < calendar["days"].size(); ++i) {
      const auto& day = calendar["days"][i];
      const auto& entry = history["entries"][i];
      EXPECT_EQ(day["date"], entry["date"]) << what;
      EXPECT_EQ(in_history_words(day["status"]), entry["status"]) << what << " " << day["date"];
      EXPECT_EQ(day["usageMs"], entry["usageMs"]) << what << " " << day["date"];
    }
    EXPECT_EQ(calendar["stats"]["metCount"], history["summary"]["metCount"]) << what;
    EXPECT_EQ(calendar["stats"]["missedCount"], history["summary"]["exceededCount"]) << what;
    EXPECT_DOUBLE_EQ(calendar["stats"]["successRate"].get<double>(),
                     history["summary"]["successRate"].get<double>()) << what;

    // This period's progress, on the list and the dashboard's goals.
    EXPECT_EQ(list["progress"]["currentMs"], progress.at(e.id)["currentMs"]) << what;
    EXPECT_EQ(list["progress"]["isAchieved"], progress.at(e.id)["isAchieved"]) << what;
  }

  // A daily goal's days: the dashboard's progress of that one day, its
  // calendar day and this week's strip on the list.
  for (const int64_t id : {weekdays, mon_wed_fri}) {
    const auto october = f.value("habits_get_calendar", {{"goalId", id}, {"month", "2025-10"}});
    for (const auto& day : october["days"]) {
      const std::string date = day["date"];
      int64_t shown = -1;
      for (const auto& p : f.value("goals_get_all_progress_for_dates", {{"startDate", date}, {"endDate", date}}))
        if (p["goal"]["id"] == id) shown = p["currentMs"];
      EXPECT_EQ(shown, day["usageMs"]) << id << " " << date;
    }
    const auto november = f.value("habits_get_calendar", {{"goalId", id}, {"month", "2025-11"}});
    for (int i = 0; i < 7; ++i)  // Monday Nov 3 is the month's third day
      EXPECT_EQ(listed.at(id)["weekStatuses"][i], november["days"][2 + i]["status"]) << id << " day " << i;
  }

  // The terminal goal on Thursday 16th, a day it is not active: inactive on
  // the calendar, 0 on the dashboard, inactive in the exports.
  const auto thursday = f.value("habits_get_calendar", {{"goalId", mon_wed_fri}, {"month", "2025-10"}})["days"][15];
  EXPECT_EQ(thursday["status"], "inactive");
  const auto day_export =
      f.value("export_for_llm", {{"startDate", "2025-10-16"}, {"endDate", "2025-10-16"}, {"format", "markdown"}})
          .get<std::string>();
  const std::string terminal_goal = std::string(kTerminal) + " minimum";
  EXPECT_NE(day_export.find("- ➖ " + terminal_goal + ": inactive (daily)\n"), std::string::npos) << day_export;
  EXPECT_EQ(day_export.find("✅ " + terminal_goal), std::string::npos) << day_export;

  // Over the month a daily target is the target of each day that counts:
  // 22 weekdays without the rest day, whose 13h 40m are set against 11h.
  const auto month_export =
      f.value("export_for_llm", {{"startDate", "2025-10-01"}, {"endDate", "2025-10-31"}, {"format", "markdown"}})
          .get<std::string>();
  const std::string code_goal = std::string(kCode) + " minimum";
  EXPECT_NE(month_export.find("- ✅ " + code_goal + ": 13h40m / 11h (daily × 22 days)"), std::string::npos)
      << month_export;
  // The limit of 35 minutes a day: only the 20th stayed under it, and the
  // days without usage count neither way.
  const auto limit_history = f.value("goals_get_history", {{"id", limit}, {"month", "2025-10"}});
  EXPECT_EQ(limit_history["summary"]["metCount"], 1);
  EXPECT_EQ(limit_history["summary"]["exceededCount"], 21);
}

}  // namespace

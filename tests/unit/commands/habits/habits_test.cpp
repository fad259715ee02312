// The habit list and the habit calendar over one seeded fortnight.
#include <gtest/gtest.h>

#include "../goals/goal_fixture.h"

using namespace tamrix;
using namespace tamrix::testkit::goals;

namespace {

// "Now" is Wednesday 2025-03-12, 15:00; the project was worked on Monday to
// today.
struct SeededHabits : GoalFixture {
  SeededHabits() : GoalFixture(2025, 3, 12, 15, 0) {
    session(kCode, "app", std::nullopt, local_ms(2025, 3, 10, 9, 0), local_ms(2025, 3, 10, 10, 0));
    session(kCode, "project", "tamrix", local_ms(2025, 3, 10, 9, 0), local_ms(2025, 3, 10, 10, 0));
    session(kCode, "project", "tamrix", local_ms(2025, 3, 11, 9, 0), local_ms(2025, 3, 11, 9, 40));
    session(kCode, "project", "tamrix", local_ms(2025, 3, 12, 9, 0), local_ms(2025, 3, 12, 9, 45));
  }
  int64_t habit(const std::string& target_type, const std::string& target, int64_t minutes,
                const std::string& period = "daily", Json extra = Json::object()) {
    return goal("minimum", target_type, target, minutes * kMinute, period, std::move(extra));
  }
  void rest_day(int64_t goal_id, const std::string& date) {
    call("habits_add_rest_day", {{"goalId", goal_id}, {"date", date}});
  }
};

// m met, x missed, p in-progress, r rest, i inactive, f future, . no-data.
std::string letters(const Json& statuses) {
  std::string out;
  for (const auto& s : statuses) {
    const auto t = s.get<std::string>();
    out += t == "missed" ? 'x' : t == "in-progress" ? 'p' : t == "no-data" ? '.' : t[0];
  }
  return out;
}

TEST(HabitList, EveryHabitWithItsProgressStreaksAndWeek) {
  SeededHabits f;
  // A window takes each row's share of it: 09:00-09:30 of each morning's work.
  const int64_t windowed = f.habit("app", kCode, 30, "daily",
                                   {{"subTarget", "tamrix"}, {"timeWindowStart", 9 * 3600}, {"timeWindowEnd", 9 * 3600 + 1800}});
  const int64_t short_one = f.habit("app", kCode, 30, "daily", {{"subTarget", "tamrix"}});
  // The same target again: it must get the same minutes, not none.
  const int64_t long_one = f.habit("app", kCode, 120, "daily", {{"subTarget", "tamrix"}});
  const int64_t weekly = f.habit("app", kCode, 120, "weekly");
  const int64_t off = f.habit("app", kTerminal, 30);
  f.call("goals_update", {{"id", off}, {"updates", {{"enabled", false}}}});
  const int64_t category = f.habit("category", "Development", 30);
  f.rest_day(category, "2025-03-12");
  f.goal("limit", "app", kCode, 30 * kMinute);  // not a habit

  struct Expect {
    int64_t id;
    int64_t current_min;
    bool achieved;
    uint32_t current_streak, best_streak;
    std::string week;
  } expected[] = {
      // Today a rest day: the strip says so, and the progress counts none of it.
      {category, 0, false, 2, 2, "mmrffff"},
      {off, 0, false, 0, 0, "iiiiiii"},
      // A streak of weeks (the week before tracking began is neither met nor
      // missed); the strip judges each day against the whole weekly target.
      {weekly, 145, true, 1, 1, "xxpffff"},
      {long_one, 45, false, 0, 0, "xxpffff"},
      {short_one, 45, true, 3, 3, "mmmffff"},
      {windowed, 30, true, 3, 3, "mmmffff"},
  };
  const auto list = f.call("habits_get_all").value();
  ASSERT_EQ(list.size(), std::size(expected));
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& h = list[i];
    const auto& e = expected[i];
    EXPECT_EQ(h["goal"]["id"], e.id) << i;
    EXPECT_EQ(h["progress"]["currentMs"], e.current_min * kMinute) << e.id;
    EXPECT_EQ(h["progress"]["isAchieved"], e.achieved) << e.id;
    EXPECT_EQ(h["currentStreak"], e.current_streak) << e.id;
    EXPECT_EQ(h["bestStreak"], e.best_streak) << e.id;
    EXPECT_EQ(letters(h["weekStatuses"]), e.week) << e.id;
  }
  EXPECT_EQ(list[3]["weekPercentages"], Json::array({50.0, 40.0 / 120 * 100, 37.5, 0.0, 0.0, 0.0, 0.0}));
  EXPECT_EQ(list[1]["progress"]["remainingMs"], 30 * kMinute);
}

TEST(HabitCalendar, DaysAndWeeksOfAMonthWithTheirStats) {
  SeededHabits f;
  const int64_t daily = f.habit("app", kCode, 30, "daily", {{"subTarget", "tamrix"}});
  const int64_t weekdays = f.habit("category", "Development", 30, "daily", {{"activeDays", {1, 2, 3, 4, 5}}});
  f.rest_day(weekdays, "2025-03-12");
  const int64_t weekly = f.habit("app", kCode, 120, "weekly");

  auto calendar = [&](int64_t id, const char* month) {
    const auto r = f.call("habits_get_calendar", {{"goalId", id}, {"month", month}});
    EXPECT_TRUE(r.is_ok()) << r.error();
    return r.value();
  };
  auto day_letters = [](const Json& c) {
    Json statuses = Json::array();
    for (const auto& d : c["days"]) statuses.push_back(d["status"]);
    return letters(statuses);
  };

  const auto d = calendar(daily, "2025-03");
  EXPECT_EQ(d["month"], "2025-03");
  // Days before anything was tracked are neither met nor missed.
  EXPECT_EQ(day_letters(d), "........." "mmm" "fffffffffffffffffff");
  EXPECT_FALSE(d["days"][0].contains("periodLabel"));
  EXPECT_EQ(d["days"][10]["usageMs"], 40 * kMinute);
  EXPECT_EQ(d["days"][10]["targetMs"], 30 * kMinute);
  EXPECT_EQ(d["stats"], (Json{{"totalActiveDays", 3}, {"metCount", 3}, {"missedCount", 0}, {"restCount", 0},
                              {"successRate", 100.0}, {"currentStreak", 3}, {"bestStreak", 3}}));

  // Weekends inactive, a rest day today, weekends ahead still future.
  const auto w = calendar(weekdays, "2025-03");
  EXPECT_EQ(day_letters(w), "ii" "....." "ii" "mmr" "fffffffffffffffffff");
  EXPECT_EQ(w["stats"]["totalActiveDays"], 2);
  EXPECT_EQ(w["stats"]["restCount"], 1);
  EXPECT_EQ(w["stats"]["currentStreak"], 2);

  const auto weeks = calendar(weekly, "2025-3");
  EXPECT_EQ(weeks["month"], "2025-3");  // echoed as written
  EXPECT_EQ(day_letters(weeks), "..mfff");
  EXPECT_EQ(weeks["days"][0]["date"], "2025-02-24");
  EXPECT_EQ(weeks["days"][0]["periodLabel"], "Feb 24 - Mar 02");
  EXPECT_EQ(weeks["days"][2]["usageMs"], 145 * kMinute);
  EXPECT_EQ(weeks["stats"]["restCount"], 0);
  EXPECT_EQ(weeks["stats"]["currentStreak"], 1);
  EXPECT_EQ(weeks["stats"]["bestStreak"], 1);

  const auto leap = calendar(daily, "2024-02");
  EXPECT_EQ(leap["days"].size(), 29u);
  EXPECT_EQ(leap["days"][28]["date"], "2024-02-29");

  EXPECT_TRUE(calendar(weekly + 1, "2025-03").is_null());
  for (const auto& [month, reason] : std::vector<std::pair<std::string, std::string>>{
           {"2025-13", "input is out of range"}, {"", "premature end of input"}, {"2025-03-12", "trailing input"}}) {
    const auto r = f.call("habits_get_calendar", {{"goalId", daily}, {"month", month}});
    ASSERT_FALSE(r.is_ok()) << month;
    EXPECT_EQ(r.error(), "Invalid month format: " + reason) << month;
  }
}

}  // namespace

// The verdicts and streaks every goal screen shares, and the habit week
// strip, as tables over usage already read.
#include <gtest/gtest.h>

#include "commands/goals/calculations/goal_days.h"
#include "commands/habits/streaks.h"

using namespace tamrix;
using namespace tamrix::commands::habits;
using tamrix::commands::goals::calculations::GoalDays;
using tamrix::commands::goals::calculations::goal_streaks;
using tamrix::commands::goals::queries::DailyUsage;

namespace {

support::CivilDate d(const char* t) { return *support::parse_date(t); }

// Today is Wednesday 2025-03-12; day k is k days before it.
const support::CivilDate kToday = d("2025-03-12");
std::string day(int k) { return support::format_date(support::add_days(kToday, -k)); }

const std::vector<int32_t> kEveryDay = {1, 2, 3, 4, 5, 6, 7};

struct Days {
  DailyUsage usage;
  RestDates rest;
  std::vector<int32_t> active = kEveryDay;
  GoalDays of(const char* type, const char* period, int64_t target, std::optional<int> tracked_since) const {
    std::optional<support::CivilDate> first;
    if (tracked_since) first = support::add_days(kToday, -*tracked_since);
    return {*support::from_text<services::goals::GoalType>(type), period, target, &active, &rest, &usage, first, kToday};
  }
};

TEST(GoalStreaks, OneRuleForDaysAndWeeks) {
  struct Case {
    const char* what;
    const char* type;
    const char* period;
    std::vector<int> met;   // days (k) with usage 60
    std::vector<int> some;  // days with usage 10
    std::vector<int> rest;
    std::vector<int32_t> active;
    int64_t target;
    std::optional<int> tracked_since;  // days back; none: nothing tracked
    uint32_t current, best;
  } cases[] = {
      {"met today and six days before, missed the seventh", "minimum", "daily", {0, 1, 2, 3, 4, 5, 6}, {}, {},
       kEveryDay, 60, 300, 7, 7},
      // Today still below the target neither ends the run nor adds to it.
      {"today in progress after 30 met days", "minimum", "daily",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30},
       {0}, {}, kEveryDay, 60, 300, 30, 30},
      {"a day without usage is missed", "minimum", "daily", {0, 1, 3, 4, 5}, {}, {}, kEveryDay, 60, 300, 2, 3},
      {"a day with some usage is missed", "minimum", "daily", {0, 1, 3, 4, 5}, {2}, {}, kEveryDay, 60, 300, 2, 3},
      {"a rest day joins two runs", "minimum", "daily", {0, 1, 3}, {}, {2}, kEveryDay, 60, 4, 3, 3},
      {"a rest day today leaves the run from yesterday", "minimum", "daily", {1, 2}, {}, {0}, kEveryDay, 60, 3, 2, 2},
      // Yesterday (Tuesday) is no active weekday.
      {"an inactive weekday is passed over", "minimum", "daily", {0, 2}, {}, {}, {1, 3, 4, 5, 6, 7}, 60, 3, 2, 2},
      {"days before tracking began are neither met nor missed", "minimum", "daily", {0, 1, 2}, {}, {}, kEveryDay, 60,
       2, 3, 3},
      {"nothing tracked at all", "minimum", "daily", {}, {}, {}, kEveryDay, 60, std::nullopt, 0, 0},
      {"no active weekday at all", "minimum", "daily", {0, 1, 2}, {}, {}, {}, 60, 300, 0, 0},
      {"weekday numbers outside 1-7 match nothing", "minimum", "daily", {0}, {}, {}, {0, 8}, 60, 300, 0, 0},
      {"a target of 0 is met every day of the year", "minimum", "daily", {}, {}, {}, kEveryDay, 0, 400, 365, 365},
      {"usage a year back is outside the window", "minimum", "daily", {365, 366}, {}, {}, kEveryDay, 1, 400, 0, 0},
      // Weekly goals: weeks run Monday to Sunday; this week (Mon 10 to today)
      // is in progress. One day of 60 reaches a weekly target of 60.
      {"a weekly goal met five weeks running, this week not yet", "minimum", "weekly", {3, 10, 17, 24, 31}, {0}, {},
       kEveryDay, 60, 300, 5, 5},
      {"a weekly goal met this week too", "minimum", "weekly", {0, 3, 10}, {}, {}, kEveryDay, 60, 300, 3, 3},
      {"a weekly goal missed a week", "minimum", "weekly", {3, 17, 24}, {}, {}, kEveryDay, 60, 300, 1, 2},
      {"a weekly goal's weeks before tracking are passed over", "minimum", "weekly", {3, 10}, {}, {}, kEveryDay, 60,
       12, 2, 2},
      // Usage on an inactive weekday or a rest day counts for no week.
      {"a weekly goal's usage on an inactive day does not count", "minimum", "weekly", {5, 10}, {}, {},
       {1, 2, 3, 4, 5}, 60, 300, 1, 1},
      {"a weekly goal's usage on a rest day does not count", "minimum", "weekly", {3, 10}, {}, {10}, kEveryDay, 60,
       300, 1, 1},
      // A limit: under it with usage is met, over it (60) missed, no usage
      // neither; today under it is still in progress.
      {"a limit kept, broken, kept", "limit", "daily", {2}, {0, 1, 3, 4, 5}, {}, kEveryDay, 30, 300, 1, 3},
      {"a limit over today ends the run at once", "limit", "daily", {0}, {1, 2}, {}, kEveryDay, 30, 300, 0, 2},
      {"a limit's days without usage are passed over", "limit", "daily", {}, {0, 2, 4}, {}, kEveryDay, 30, 300, 2,
       2},
  };
  for (const auto& c : cases) {
    Days days;
    days.active = c.active;
    for (int k : c.met) days.usage[day(k)] = 60;
    for (int k : c.some) days.usage[day(k)] = 10;
    for (int k : c.rest) days.rest.insert(day(k));
    const auto s = goal_streaks(days.of(c.type, c.period, c.target, c.tracked_since));
    EXPECT_EQ(s.current, c.current) << c.what;
    EXPECT_EQ(s.best, c.best) << c.what;
  }
}

TEST(GoalStreaks, DatesMatchOnlyInTheirOwnTextForm) {
  Days days;
  days.usage = {{"2025-3-12", 60}, {"2025-03-11", 60}, {"2025-03-10", 0}};
  const auto s = goal_streaks(days.of("minimum", "daily", 60, 30));
  EXPECT_EQ(s.current, 1u);  // today's entry is written without the leading zero: today in progress
  EXPECT_EQ(s.best, 1u);
}

std::string letters(const std::vector<HabitDayStatus>& statuses) {
  std::string out;
  for (auto s : statuses) {
    const auto t = status_text(s);
    out += t == "in-progress" ? 'p' : t == "no-data" ? '.' : t == "missed" ? 'x' : t[0];
  }
  return out;
}

TEST(HabitWeekStrip, FirstRuleThatAppliesPerDay) {
  const auto monday = d("2025-03-10");
  struct Case {
    const char* what;
    DailyUsage usage;
    std::vector<std::string> rest;
    std::vector<int32_t> active;
    int64_t target;
    support::CivilDate today;
    std::optional<int> tracked_since;
    std::string strip;
  } cases[] = {
      {"met, missed, in progress, then the future",
       {{"2025-03-10", 60}, {"2025-03-11", 10}, {"2025-03-12", 30}}, {}, kEveryDay, 60, kToday, 30, "mxpffff"},
      {"no usage after tracking began is missed", {{"2025-03-12", 60}}, {}, kEveryDay, 60, kToday, 30, "xxmffff"},
      {"no usage before tracking began is no-data", {{"2025-03-12", 60}}, {}, kEveryDay, 60, kToday, 0, "..mffff"},
      {"rest beats usage, a rest day ahead is still future",
       {{"2025-03-10", 90}}, {"2025-03-10", "2025-03-14"}, kEveryDay, 60, kToday, 30, "rxpffff"},
      {"an inactive Saturday, Sunday ahead", {}, {}, {1, 2, 3, 4, 5}, 60, d("2025-03-15"), 30, "xxxxxif"},
      {"today a Monday", {}, {}, kEveryDay, 60, monday, 30, "pffffff"},
      {"a target of 0: every day up to today met", {}, {}, kEveryDay, 0, kToday, 30, "mmmffff"},
  };
  for (const auto& c : cases) {
    Days days;
    days.usage = c.usage;
    days.rest = RestDates(c.rest.begin(), c.rest.end());
    days.active = c.active;
    auto g = days.of("minimum", "daily", c.target, std::nullopt);
    g.today = c.today;
    if (c.tracked_since) g.first_tracked = support::add_days(c.today, -*c.tracked_since);
    const auto strip = calculate_week_statuses(g, monday);
    EXPECT_EQ(letters(strip.statuses), c.strip) << c.what;
  }
  // Percentages are kept for every day, whatever its status.
  Days days;
  days.usage = {{"2025-03-10", 60}, {"2025-03-11", 10}, {"2025-03-14", 120}};
  const auto strip = calculate_week_statuses(days.of("minimum", "daily", 60, 30), monday);
  EXPECT_EQ(strip.percentages, (std::vector<double>{100, 10.0 / 60 * 100, 0, 0, 200, 0, 0}));
}

}  // namespace

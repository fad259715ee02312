// Habit streaks and the week strip, as tables over usage already read.
#include <gtest/gtest.h>

#include "commands/habits/streaks.h"

using namespace tamrix;
using namespace tamrix::commands::habits;
using tamrix::commands::goals::queries::DailyUsage;

namespace {

support::CivilDate d(const char* t) { return *support::parse_date(t); }

// Today is Wednesday 2025-03-12; day k is k days before it.
const support::CivilDate kToday = d("2025-03-12");
std::string day(int k) { return support::format_date(support::add_days(kToday, -k)); }

const std::vector<int32_t> kEveryDay = {1, 2, 3, 4, 5, 6, 7};

TEST(HabitStreaks, CurrentAndBestRunsLatestFirst) {
  struct Case {
    const char* what;
    std::vector<int> met;   // days (k) with usage 60 against a target of 60
    std::vector<int> some;  // days with usage 10
    std::vector<int> rest;
    std::vector<int32_t> active;
    int64_t target;
    uint32_t current, best;
  } cases[] = {
      {"met today and six days before, missed the seventh", {0, 1, 2, 3, 4, 5, 6}, {}, {}, kEveryDay, 60, 7, 7},
      {"today below target after 30 met days", {1, 2, 3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                                16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30},
       {0}, {}, kEveryDay, 60, 0, 30},
      {"a rest day joins two runs", {0, 1, 3}, {}, {2}, kEveryDay, 60, 3, 3},
      {"a rest day today leaves the run from yesterday", {1, 2}, {}, {0}, kEveryDay, 60, 2, 2},
      // Yesterday (Tuesday) is no active weekday.
      {"an inactive weekday is passed over", {0, 2}, {}, {}, {1, 3, 4, 5, 6, 7}, 60, 2, 2},
      {"a gap: the current run is the latest, the best the longest", {0, 1, 3, 4, 5, 6, 7}, {2}, {}, kEveryDay, 60, 2,
       5},
      {"no active weekday at all", {0, 1, 2}, {}, {}, {}, 60, 0, 0},
      {"weekday numbers outside 1-7 match nothing", {0}, {}, {}, {0, 8}, 60, 0, 0},
      {"a target of 0 is met every day of the year", {}, {}, {}, kEveryDay, 0, 365, 365},
      {"usage a year back is outside the window", {365, 366}, {}, {}, kEveryDay, 1, 0, 0},
  };
  for (const auto& c : cases) {
    DailyUsage usage;
    for (int k : c.met) usage[day(k)] = 60;
    for (int k : c.some) usage[day(k)] = 10;
    RestDates rest;
    for (int k : c.rest) rest.insert(day(k));
    const auto s = calculate_streaks(usage, c.target, c.active, rest, kToday);
    EXPECT_EQ(s.current, c.current) << c.what;
    EXPECT_EQ(s.best, c.best) << c.what;
  }
}

TEST(HabitStreaks, DatesMatchOnlyInTheirOwnTextForm) {
  DailyUsage usage{{"2025-3-12", 60}, {"2025-03-11", 60}};
  const auto s = calculate_streaks(usage, 60, kEveryDay, {}, kToday);
  EXPECT_EQ(s.current, 0u);  // today's entry is written without the leading zero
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
    std::string strip;
  } cases[] = {
      {"met, missed, in progress, then the future",
       {{"2025-03-10", 60}, {"2025-03-11", 10}, {"2025-03-12", 30}}, {}, kEveryDay, 60, kToday, "mxpffff"},
      {"no usage is no-data; today met is met", {{"2025-03-12", 60}}, {}, kEveryDay, 60, kToday, "..mffff"},
      {"rest beats usage, a rest day ahead is still future",
       {{"2025-03-10", 90}}, {"2025-03-10", "2025-03-14"}, kEveryDay, 60, kToday, "r.pffff"},
      {"an inactive Saturday, Sunday ahead", {}, {}, {1, 2, 3, 4, 5}, 60, d("2025-03-15"), ".....if"},
      {"today a Monday", {}, {}, kEveryDay, 60, monday, "pffffff"},
      {"a target of 0: every day up to today met", {}, {}, kEveryDay, 0, kToday, "mmmffff"},
  };
  for (const auto& c : cases) {
    const RestDates rest(c.rest.begin(), c.rest.end());
    const auto strip = calculate_week_statuses(c.usage, c.target, c.active, rest, monday, c.today);
    EXPECT_EQ(letters(strip.statuses), c.strip) << c.what;
  }
  // Percentages are kept for every day, whatever its status.
  const auto strip =
      calculate_week_statuses({{"2025-03-10", 60}, {"2025-03-11", 10}, {"2025-03-14", 120}}, 60, kEveryDay, {}, monday,
                              kToday);
  EXPECT_EQ(strip.percentages, (std::vector<double>{100, 10.0 / 60 * 100, 0, 0, 200, 0, 0}));
}

}  // namespace

// The pure rules of goal usage: periods, times of day, window shares and the
// progress record.
#include <gtest/gtest.h>

#include <limits>

#include "goal_fixture.h"
#include "services/goals/goal_progress.h"
#include "services/goals/periods.h"
#include "services/goals/time_window.h"

using namespace tamrix;
using namespace tamrix::services::goals;
using testkit::goals::local_ms;

namespace {

support::CivilDate d(const char* t) { return *support::parse_date(t); }

TEST(GoalPeriods, WeeksRunMondayToSundayAndAnythingElseIsOneDay) {
  struct Case {
    const char* today;
    const char* period;
    const char* start;
    const char* end;
  } cases[] = {
      {"2025-03-05", "daily", "2025-03-05", "2025-03-05"},   {"2025-03-05", "weekly", "2025-03-03", "2025-03-09"},
      {"2025-03-03", "weekly", "2025-03-03", "2025-03-09"},  // a Monday starts its own week
      {"2025-03-09", "weekly", "2025-03-03", "2025-03-09"},  // a Sunday ends it
      {"2025-01-01", "weekly", "2024-12-30", "2025-01-05"},  // across the year
      {"2025-03-05", "Weekly", "2025-03-05", "2025-03-05"},  // compared exactly
      {"2025-03-05", "monthly", "2025-03-05", "2025-03-05"},
  };
  for (const auto& c : cases) {
    const auto b = goal_period_bounds(d(c.today), c.period);
    EXPECT_EQ(b.start_text(), c.start) << c.today << " " << c.period;
    EXPECT_EQ(b.end_text(), c.end) << c.today << " " << c.period;
  }
}

TEST(TimeWindowShare, CreditsTheShareOfTheRecordedDurationInsideTheWindow) {
  const int64_t ws = 32400, we = 61200;  // 09:00-17:00
  struct Case {
    const char* what;
    int64_t s, e, duration;
    std::optional<int64_t> share;
  } cases[] = {
      {"straddles the start", 28800, 36000, 7'200'000, 3'600'000},
      {"straddles the end", 59400, 66600, 7'200'000, 1'800'000},
      {"wholly inside", 43200, 45000, 1'800'000, 1'800'000},
      {"half inside", 30600, 34200, 3'600'000, 1'800'000},
      {"ends exactly at the start", 28800, 32400, 3'600'000, 0},
      {"starts one second after the end", 61201, 64800, 3'599'000, std::nullopt},
      {"after the window", 64800, 68400, 3'600'000, std::nullopt},
      {"before the window", 25200, 28800, 3'600'000, std::nullopt},
      // The recorded duration, not the wall-clock span, is shared out.
      {"duration shorter than span", 28800, 36000, 3'600'000, 1'800'000},
      {"within one second", 40000, 40000, 400, 0},
      {"truncates toward zero", 32399, 32402, 1000, 666},
  };
  for (const auto& c : cases) EXPECT_EQ(time_window_share(ws, we, c.s, c.e, c.duration), c.share) << c.what;

  // Past midnight the end reads earlier than the start: nothing is credited
  // even for a whole-day window.
  EXPECT_EQ(time_window_share(0, 86399, 85800, 600, 1'200'000), 0);
  // A window whose start is after its end admits no time, never a negative one.
  EXPECT_EQ(time_window_share(61200, 32400, 28800, 64800, 36'000'000), 0);
  EXPECT_EQ(time_window_share(36000, 36000, 32400, 39600, 7'200'000), 0);
  // Absurd durations do not overflow.
  EXPECT_EQ(time_window_share(0, 86399, 0, 86399, std::numeric_limits<int64_t>::max()),
            std::numeric_limits<int64_t>::max());
}

TEST(SessionTimeOfDay, ReadsLocalWallClockAndStandsInForAnUnwrittenEnd) {
  testkit::ScopedEnv tz("TZ", "Europe/Berlin");
  tzset();
  // An end equal to the start was never written: start + duration stands in.
  const int64_t ten = local_ms(2025, 3, 5, 10, 0, 0);
  auto r = session_time_of_day_range(ten, ten, 90'000);
  EXPECT_EQ(r.start, 36000u);
  EXPECT_EQ(r.end, 36090u);
  // Across midnight the end is the next day's early reading.
  r = session_time_of_day_range(local_ms(2025, 3, 5, 23, 30), local_ms(2025, 3, 6, 0, 30), 3'600'000);
  EXPECT_EQ(r.start, 84600u);
  EXPECT_EQ(r.end, 1800u);
  // Milliseconds are cut, not rounded.
  EXPECT_EQ(session_time_of_day_range(ten + 999, ten + 1999, 1000).start, 36000u);
  // On the spring-forward day 03:30 reads 03:30, though only 2.5 h have passed.
  r = session_time_of_day_range(local_ms(2025, 3, 30, 3, 30), local_ms(2025, 3, 30, 4, 30), 3'600'000);
  EXPECT_EQ(r.start, 12600u);
  EXPECT_EQ(r.end, 16200u);
  // 01:30 to 03:30 that day is one real hour over two wall-clock hours.
  r = session_time_of_day_range(local_ms(2025, 3, 30, 1, 30), local_ms(2025, 3, 30, 3, 30), 3'600'000);
  EXPECT_EQ(r.end - r.start, 7200u);
  EXPECT_EQ(time_window_share(10800, 18000, r.start, r.end, 3'600'000), 900'000);
}

TEST(ProgressRule, FillsEveryFieldFromUsageAndLimit) {
  struct Case {
    GoalType type;
    int64_t limit, usage;
    double percentage;
    bool exceeded, achieved;
    int64_t remaining;
  } cases[] = {
      {GoalType::Limit, 3'600'000, 1'800'000, 50.0, false, false, 1'800'000},
      {GoalType::Limit, 3'600'000, 3'600'000, 100.0, false, false, 0},  // equal is not over
      {GoalType::Limit, 3'600'000, 5'400'000, 150.0, true, false, 0},
      {GoalType::Minimum, 3'600'000, 3'600'000, 100.0, false, true, 0},  // equal reaches it
      {GoalType::Minimum, 3'600'000, 900'000, 25.0, false, false, 2'700'000},
      {GoalType::Limit, 0, 0, 0.0, false, false, 0},
      {GoalType::Limit, 0, 1, 0.0, true, false, 0},
      {GoalType::Minimum, 0, 0, 0.0, false, true, 0},
      {GoalType::Limit, -5, 0, 0.0, true, false, 0},
      {GoalType::Limit, std::numeric_limits<int64_t>::min(), 10, 0.0, true, false, 0},
  };
  for (const auto& c : cases) {
    Goal g;
    g.type = c.type;
    g.limit_ms = c.limit;
    const auto p = progress_for(g, c.usage);
    const auto where = std::string(support::text_of(c.type)) + " " + std::to_string(c.limit) + "/" + std::to_string(c.usage);
    EXPECT_EQ(p.current_ms, c.usage) << where;
    EXPECT_DOUBLE_EQ(p.percentage, c.percentage) << where;
    EXPECT_EQ(p.is_exceeded, c.exceeded) << where;
    EXPECT_EQ(p.is_achieved, c.achieved) << where;
    EXPECT_EQ(p.remaining_ms, c.remaining) << where;
  }
  Goal g;
  g.type = GoalType::Limit;
  g.limit_ms = 3'600'000;
  const auto j = progress_to_json(progress_for(g, 5'400'000));
  EXPECT_EQ(support::to_json_text(j).substr(support::to_json_text(j).find("\"currentMs\"")),
            R"("currentMs":5400000,"percentage":150.0,"isExceeded":true,"isAchieved":false,"remainingMs":0})");
}

}  // namespace

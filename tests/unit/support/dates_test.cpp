#include <gtest/gtest.h>

#include "support/dates.h"
#include "support/temp_dir.h"

using namespace tamrix::support;

namespace {

CivilDate d(const char* t) { return *parse_date(t); }

TEST(Dates, ParseIsStrict) {
  for (const char* bad : {"2024-02-30", "2024-2-01", "24-02-01", "2024-02-01 ", "2024/02/01", "", "2024-13-01"})
    EXPECT_FALSE(parse_date(bad)) << bad;
  EXPECT_EQ(format_date(d("2024-02-29")), "2024-02-29");
}

TEST(Dates, WeekdaysAndMondayWeeks) {
  EXPECT_EQ(weekday(d("2024-01-01")), 1);  // a Monday
  EXPECT_EQ(weekday(d("2024-01-07")), 7);
  EXPECT_EQ(format_date(week_start(d("2024-01-07"))), "2024-01-01");
  EXPECT_EQ(format_date(week_start(d("2024-01-01"))), "2024-01-01");
  EXPECT_EQ(format_date(week_start(d("2024-03-01"))), "2024-02-26");  // across a leap day
  EXPECT_EQ(format_date(add_days(d("2024-12-31"), 1)), "2025-01-01");
  EXPECT_EQ(days_between(d("2024-03-01"), d("2024-02-28")), -2);
}

TEST(Dates, DaylightSavingDaysStayWholeDays) {
  tamrix::testkit::ScopedEnv tz("TZ", "Europe/Berlin");
  tzset();
  // 2024-03-31 has 23 hours in Berlin, 2024-10-27 has 25.
  const int64_t spring = local_midnight_ms(d("2024-03-31"));
  const int64_t next = local_midnight_ms(d("2024-04-01"));
  EXPECT_EQ(next - spring, 23 * 3600 * 1000LL);
  EXPECT_EQ(local_midnight_ms(d("2024-10-28")) - local_midnight_ms(d("2024-10-27")), 25 * 3600 * 1000LL);
  // The last instant of the short day is still that day.
  EXPECT_EQ(local_date_string(next - 1), "2024-03-31");
  EXPECT_EQ(local_date_string(next), "2024-04-01");
  EXPECT_EQ(local_seconds_of_day(next - 1000), 86399 - 3600);
}

}  // namespace

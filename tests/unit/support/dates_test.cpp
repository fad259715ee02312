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

TEST(Dates, MonthTextsGiveTheirFirstDayOrTheReasonTheyAreNone) {
  struct Case {
    const char* month;
    const char* first_day;  // nullptr: refused
    const char* reason;
  } cases[] = {
      {"2024-03", "2024-03-01", ""},
      {"2024-3", "2024-03-01", ""},  // one digit reads too
      {"0999-12", "0999-12-01", ""},
      {"2024-13", nullptr, "input is out of range"},
      {"2024-00", nullptr, "input is out of range"},
      {"", nullptr, "premature end of input"},
      {"2024", nullptr, "premature end of input"},
      {"2024-03-15", nullptr, "trailing input"},  // a full date
      {"2024-03-", nullptr, "input contains invalid characters"},
      {"March", nullptr, "input contains invalid characters"},
      {" 2024-03", nullptr, "input contains invalid characters"},
      {"+2024-03", nullptr, "input contains invalid characters"},
      {"20245-03", nullptr, "input contains invalid characters"},  // four year digits at most
      {"2024-013", nullptr, "input contains invalid characters"},
  };
  for (const auto& c : cases) {
    const auto got = parse_month_start(c.month);
    if (c.first_day) {
      ASSERT_TRUE(got.first_day) << c.month << ": " << got.error;
      EXPECT_EQ(format_date(*got.first_day), c.first_day) << c.month;
    } else {
      EXPECT_FALSE(got.first_day) << c.month;
      EXPECT_EQ(got.error, c.reason) << c.month;
    }
  }
  EXPECT_EQ(format_date(month_end(d("2024-02-01"))), "2024-02-29");
  EXPECT_EQ(format_date(month_end(d("2025-02-01"))), "2025-02-28");
  EXPECT_EQ(format_date(month_end(d("2024-12-01"))), "2024-12-31");
}

TEST(Dates, MonthDayLabelsAreEnglishWithTwoDigitDays) {
  // Not strftime: a German process locale would write "Mär 05".
  EXPECT_EQ(format_month_day(d("2025-03-05")), "Mar 05");
  EXPECT_EQ(format_month_day(d("2025-09-29")), "Sep 29");
  EXPECT_EQ(format_month_day(d("2024-12-31")), "Dec 31");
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

#pragma once
// Calendar dates in the local time zone. Instants are milliseconds since the
// Unix epoch; dates are "%Y-%m-%d"; weekdays run 1 (Monday) to 7 (Sunday).
// Day arithmetic is on civil dates, never instant ± 86,400,000, so days of
// 23 or 25 hours (daylight saving changes) stay whole days.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamrix::support {

using CivilDate = std::chrono::year_month_day;

// Strict "%Y-%m-%d" (four-digit year, two-digit month and day, a real date).
std::optional<CivilDate> parse_date(std::string_view text);
// "%Y-%m-%d" read the lenient way: one to four year digits, one or two for
// month and day ("2024-3-9" reads), still a real date ("2024-02-30" does not).
std::optional<CivilDate> parse_date_lenient(std::string_view text);
std::string format_date(CivilDate date);

// The first day of a month written "YYYY-MM" (a month of one or two digits
// reads too), or the reason the text is not one:
//   "2024-13" → "input is out of range"      "" → "premature end of input"
//   "2024-03-15" → "trailing input"           "24-x" → "input contains invalid characters"
// The text is read as month + "-01" against "%Y-%m-%d": up to four year
// digits, no sign, no white space.
struct MonthStart {
  std::optional<CivilDate> first_day;
  std::string_view error;  // empty when first_day is set
};
MonthStart parse_month_start(std::string_view month);
// The last day of the month that `first_day` opens.
CivilDate month_end(CivilDate first_day);

// "%b %d" in English whatever the process locale: "Mar 05".
std::string format_month_day(CivilDate date);

CivilDate add_days(CivilDate date, int64_t days);
// Whole days from `from` to `to` (negative when `to` is earlier).
int64_t days_between(CivilDate from, CivilDate to);
// 1 = Monday … 7 = Sunday.
int weekday(CivilDate date);
// The Monday of the week holding `date`.
CivilDate week_start(CivilDate date);

// Local calendar date of an instant.
CivilDate local_date_of(int64_t instant_ms);
std::string local_date_string(int64_t instant_ms);
// The instant of local midnight starting `date` (the first existing instant
// of that day when midnight itself is skipped by a clock change).
int64_t local_midnight_ms(CivilDate date);
// Seconds since local midnight of the instant's own day (0 … 86399, or up to
// 90000 on a long day).
int64_t local_seconds_of_day(int64_t instant_ms);

}  // namespace tamrix::support

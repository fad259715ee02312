#include "support/dates.h"

#include <fmt/format.h>

#include <ctime>

namespace tamrix::support {

using namespace std::chrono;

std::optional<CivilDate> parse_date(std::string_view t) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  auto digits = [&](size_t from, size_t len) -> std::optional<int> {
    int v = 0;
    for (size_t i = from; i < from + len; ++i) {
      if (t[i] < '0' || t[i] > '9') return std::nullopt;
      v = v * 10 + (t[i] - '0');
    }
    return v;
  };
  const auto y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
  if (!y || !m || !d) return std::nullopt;
  const CivilDate date{year{*y}, month{static_cast<unsigned>(*m)}, day{static_cast<unsigned>(*d)}};
  if (!date.ok()) return std::nullopt;
  return date;
}

namespace {

constexpr std::string_view kOutOfRange = "input is out of range";
constexpr std::string_view kImpossible = "no possible date and time matching input";
constexpr std::string_view kInvalid = "input contains invalid characters";
constexpr std::string_view kTooShort = "premature end of input";
constexpr std::string_view kTrailing = "trailing input";

// A reader of "%Y-%m-%d" in which the month and day take one or two digits.
class DateFieldReader {
 public:
  explicit DateFieldReader(std::string_view text) : text_(text) {}

  std::optional<int> number(size_t max_digits) {
    if (pos_ == text_.size()) return fail(kTooShort);
    int v = 0;
    size_t n = 0;
    while (n < max_digits && pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      v = v * 10 + (text_[pos_++] - '0');
      ++n;
    }
    if (n == 0) return fail(kInvalid);
    return v;
  }
  bool literal(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    fail(pos_ == text_.size() ? kTooShort : kInvalid);
    return false;
  }
  std::optional<int> in_range(std::optional<int> v, int lo, int hi) {
    if (v && (*v < lo || *v > hi)) return fail(kOutOfRange);
    return v;
  }
  bool at_end() {
    if (pos_ == text_.size()) return true;
    fail(kTrailing);
    return false;
  }
  std::string_view error() const { return error_; }

 private:
  std::nullopt_t fail(std::string_view why) {
    if (error_.empty()) error_ = why;
    return std::nullopt;
  }
  std::string_view text_;
  size_t pos_ = 0;
  std::string_view error_;
};

constexpr std::string_view kMonthAbbreviations[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

MonthStart parse_month_start(std::string_view month) {
  if (month.empty()) return {std::nullopt, kTooShort};
  const std::string text = std::string(month) + "-01";
  DateFieldReader r(text);
  const auto y = r.number(4);
  const auto m = y && r.literal('-') ? r.in_range(r.number(2), 1, 12) : std::nullopt;
  const auto d = m && r.literal('-') ? r.in_range(r.number(2), 1, 31) : std::nullopt;
  if (!d || !r.at_end()) return {std::nullopt, r.error()};
  const CivilDate date{year{*y}, std::chrono::month{static_cast<unsigned>(*m)}, day{static_cast<unsigned>(*d)}};
  if (!date.ok()) return {std::nullopt, kImpossible};
  return {date, {}};
}

CivilDate month_end(CivilDate first_day) {
  return CivilDate{sys_days{year_month_day_last{first_day.year() / first_day.month() / last}}};
}

std::string format_month_day(CivilDate date) {
  return fmt::format("{} {:02}", kMonthAbbreviations[static_cast<unsigned>(date.month()) - 1],
                     static_cast<unsigned>(date.day()));
}

std::optional<CivilDate> parse_date_lenient(std::string_view t) {
  DateFieldReader r(t);
  const auto y = r.number(4);
  const auto m = y && r.literal('-') ? r.number(2) : std::nullopt;
  const auto d = m && r.literal('-') ? r.number(2) : std::nullopt;
  if (!d || !r.at_end()) return std::nullopt;
  const CivilDate date{year{*y}, month{static_cast<unsigned>(*m)}, day{static_cast<unsigned>(*d)}};
  if (!date.ok()) return std::nullopt;
  return date;
}

std::string format_date(CivilDate date) {
  return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                     static_cast<unsigned>(date.day()));
}

CivilDate add_days(CivilDate date, int64_t days) {
  return CivilDate{sys_days{date} + std::chrono::days{days}};
}

int64_t days_between(CivilDate from, CivilDate to) {
  return (sys_days{to} - sys_days{from}).count();
}

int weekday(CivilDate date) {
  return static_cast<int>(std::chrono::weekday{sys_days{date}}.iso_encoding());
}

CivilDate week_start(CivilDate date) {
  return add_days(date, -(weekday(date) - 1));
}

CivilDate local_date_of(int64_t instant_ms) {
  std::time_t secs = static_cast<std::time_t>(instant_ms >= 0 ? instant_ms / 1000 : (instant_ms - 999) / 1000);
  std::tm tm{};
  localtime_r(&secs, &tm);
  return CivilDate{year{tm.tm_year + 1900}, month{static_cast<unsigned>(tm.tm_mon + 1)},
                   day{static_cast<unsigned>(tm.tm_mday)}};
}

std::string local_date_string(int64_t instant_ms) {
  return format_date(local_date_of(instant_ms));
}

int64_t local_midnight_ms(CivilDate date) {
  std::tm tm{};
  tm.tm_year = static_cast<int>(date.year()) - 1900;
  tm.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
  tm.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  // Where midnight does not exist mktime may land on the previous day;
  // step forward to the first instant that belongs to `date`.
  while (local_date_of(static_cast<int64_t>(t) * 1000) != date) t += 1800;
  while (local_date_of(static_cast<int64_t>(t - 1800) * 1000) == date) t -= 1800;
  return static_cast<int64_t>(t) * 1000;
}

int64_t local_seconds_of_day(int64_t instant_ms) {
  const int64_t midnight = local_midnight_ms(local_date_of(instant_ms));
  const int64_t delta = instant_ms - midnight;
  return (delta >= 0 ? delta : delta - 999) / 1000;
}

}  // namespace tamrix::support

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

std::optional<CivilDate> parse_date_lenient(std::string_view t) {
  int parts[3] = {0, 0, 0};
  const size_t widths[3] = {4, 2, 2};
  size_t i = 0;
  for (int p = 0; p < 3; ++p) {
    if (p > 0) {
      if (i >= t.size() || t[i] != '-') return std::nullopt;
      ++i;
    }
    const size_t from = i;
    while (i < t.size() && i - from < widths[p] && t[i] >= '0' && t[i] <= '9') parts[p] = parts[p] * 10 + (t[i++] - '0');
    if (i == from) return std::nullopt;
  }
  if (i != t.size()) return std::nullopt;
  const CivilDate date{year{parts[0]}, month{static_cast<unsigned>(parts[1])}, day{static_cast<unsigned>(parts[2])}};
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

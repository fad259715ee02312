#pragma once
// Local times of day of sessions and the share of a session that falls in a
// goal's daily time window.
//
// A time of day is the local wall-clock reading hour × 3600 + minute × 60 +
// second (0 … 86399), not the seconds elapsed since midnight: on the day
// clocks spring forward, 03:30 reads 12600 although only 9000 s have passed.
//
// time_window_share(ws, we, s, e, d): a session whose start reads s and end
// reads e, with recorded duration d, against the window [ws, we]:
//   s > we or e < ws              → nothing (outside the window)
//   e − s < 1                     → 0 (runs past midnight, or within a second)
//   otherwise (min(we,e) − max(ws,s)) × d ÷ (e − s), truncated toward zero,
//   and never below 0 (a window whose start is after its end admits nothing).
// Example: window 09:00–17:00, session 08:00–10:00 of 7,200,000 ms →
// (36000 − 32400) × 7,200,000 ÷ 7200 = 3,600,000.
#include <cstdint>
#include <optional>

namespace tamrix::services::goals {

struct TimeOfDayRange {
  uint32_t start = 0;
  uint32_t end = 0;
};

// The local time of day of an instant; an instant the calendar cannot show
// reads as the current time of day.
uint32_t local_time_of_day(int64_t instant_ms);

// Start and end times of day of a session. An end equal to the start is an
// end not yet written: start + duration stands in for it.
TimeOfDayRange session_time_of_day_range(int64_t start_time_ms, int64_t end_time_ms, int64_t duration_ms);

std::optional<int64_t> time_window_share(int64_t window_start, int64_t window_end, int64_t session_start,
                                         int64_t session_end, int64_t duration_ms);

}  // namespace tamrix::services::goals

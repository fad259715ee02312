#pragma once
// A goal's current period for a reference date: Monday to Sunday of that
// date's week when `period` is exactly "weekly", the date alone otherwise.
// The start, written "%Y-%m-%d", keys the extensions granted in the period.
// Example: Wednesday 2025-03-05 → daily 03-05…03-05, weekly 03-03…03-09.
#include <string>
#include <string_view>

#include "support/dates.h"

namespace tamrix::services::goals {

struct PeriodBounds {
  support::CivilDate start;
  support::CivilDate end;
  std::string start_text() const { return support::format_date(start); }
  std::string end_text() const { return support::format_date(end); }
};

PeriodBounds goal_period_bounds(support::CivilDate today, std::string_view period);

}  // namespace tamrix::services::goals

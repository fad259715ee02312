#pragma once
// The optional startDate/endDate pair of the range reports: each end stands
// for today when absent or null. The texts are used as given; the statements
// compare them with the date column as text.
#include <string>

#include "lib/dispatcher.h"
#include "support/clock.h"

namespace tamrix::commands::tracker {

struct DateRange {
  std::string start;
  std::string end;
};

inline DateRange date_range_args(const lib::Args& args) {
  auto start = args.optional<std::string>("startDate");
  auto end = args.optional<std::string>("endDate");
  if (start && end) return {std::move(*start), std::move(*end)};
  const std::string today = support::clock().today();
  return {start.value_or(today), end.value_or(today)};
}

}  // namespace tamrix::commands::tracker

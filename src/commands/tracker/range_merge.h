#pragma once
// merge_daily_summaries: several days' summaries (newest first, as the
// builder gives them) folded into one record dated `start_date`.
//
//   * Applications are keyed by bundle id, domains by (bundle id, domain),
//     projects by (bundle id, project name), as exact text: the same domain
//     in two browsers stays two entries.
//   * Durations, counts, visits and sessions add up; an application's
//     sessions are its day lists one after another, newest day first.
//   * Every other field comes from the newest day that has the item (name,
//     category, class, address, project path, repository, branch).
//   * The four totals are the sums of the day totals, not recomputed.
//   * Domains and projects by total, applications by active time, largest
//     first (stable sorts over the order first met).
//
//   [{date 03, Code 2h}, {date 01, Code 1h, Slack 3h}], "2025-01-01"
//     -> {date "2025-01-01", apps [Slack 3h, Code 3h (name of the 03 record)]}
//
// One record is answered as it is; none gives a zero record dated start_date.
#include <string>
#include <vector>

#include "commands/helpers/summary_records.h"

namespace tamrix::commands::tracker {

// The days' records are taken apart (moved from).
helpers::DailySummary merge_daily_summaries(std::vector<helpers::DailySummary>&& days, const std::string& start_date);

}  // namespace tamrix::commands::tracker

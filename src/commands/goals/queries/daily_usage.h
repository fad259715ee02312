#pragma once
// Usage of one goal per local date over an inclusive range of date texts,
// for the month history and the week strips.
//
// The sessions that count are those of the goal's usage (goal_usage.h:
// duration_ms > 0; sub-target rows, a browser's or IDE's tabs and projects,
// a plain application's own rows, or the category selection), with three
// differences from the batch: rest days and active weekdays are ignored, and
// with a time window a session counts whole when its local start time of
// day lies inside the window (both ends included) and not at all otherwise.
// Example: window 09:00–22:00, a session from 21:59:59 to midnight counts
// its full duration; one from 08:59:59 lasting all day counts nothing.
//
// Dates on which nothing counts are absent. A failing statement gives an
// empty map; a missing pooled connection escapes as DbError.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "database/pool.h"
#include "services/goals/goal.h"

namespace tamrix::commands::goals::queries {

// date text as stored → milliseconds
using DailyUsage = std::unordered_map<std::string, int64_t>;

DailyUsage daily_usage_for_goal(database::Pool& pool, const services::goals::Goal& goal, const std::string& start_date,
                                const std::string& end_date);

// A date's value, 0 when absent.
int64_t usage_on(const DailyUsage& usage, const std::string& date);

}  // namespace tamrix::commands::goals::queries

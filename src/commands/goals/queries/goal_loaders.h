#pragma once
// The read side of goal storage. Neither loader reports a database error: a
// failing read is an empty list or no goal, and the caller decides what that
// means. Only a missing pooled connection escapes (DbError).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/goals/helpers.h"
#include "database/pool.h"
#include "services/goals/goal.h"
#include "support/dates.h"

namespace tamrix::commands::goals::queries {

// Every goal, enabled or not, newest created first.
std::vector<services::goals::Goal> load_all_goals(database::Pool& pool);

std::optional<services::goals::Goal> load_goal(database::Pool& pool, int64_t id);

// Rest days of the given goals dated first … last (inclusive, as text); an
// empty map when the statement fails.
RestDayMap load_rest_days_for_goals(database::Pool& pool, const std::vector<int64_t>& goal_ids,
                                    const std::string& first_date, const std::string& last_date);

// The earliest date with a tracked session: days before it were never
// tracked, so no goal was met or missed on them. None when nothing was
// tracked or the read fails.
std::optional<support::CivilDate> first_tracked_date(database::Pool& pool);

}  // namespace tamrix::commands::goals::queries

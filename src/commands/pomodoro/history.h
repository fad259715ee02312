#pragma once
// Read-only views of past and running pomodoros. Every query answers an
// empty list when the database fails, leaves out rows it cannot read and
// stops at a failure while stepping, keeping the rows read so far.
#include <cstdint>
#include <string>

#include "database/pool.h"
#include "support/json.h"

namespace tamrix::commands::pomodoro {

// [PomodoroSession] whose `date` lies in [start, end], compared as text; newest first.
Json sessions_between(database::Pool& pool, const std::string& start, const std::string& end);

// [PomodoroInterval] of one pomodoro, oldest first.
Json session_intervals(database::Pool& pool, int64_t session_id);

// [PomodoroAppUsage]: the app sessions linked to one pomodoro, cut to its
// span. A browser or IDE with linked tab or project sessions is listed by
// those, not by its plain app session.
//
//   pomodoro 10:00–10:25, app session 09:50–10:05 → start 10:00, end 10:05, 5 min
Json session_app_usage(database::Pool& pool, int64_t session_id);

}  // namespace tamrix::commands::pomodoro

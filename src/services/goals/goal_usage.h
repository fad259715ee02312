#pragma once
// Usage of one goal over an inclusive range of dates, and the extension
// minutes granted in one goal period. Both only read, never report an error
// (a failing statement reads as 0) and take their own pooled connection; a
// missing connection escapes as DbError.
//
// Sessions that count (all with duration_ms > 0, dates compared as text):
//   app goal with a sub-target → that bundle's rows of that sub_app,
//     of type browser_tab or project, whatever the application;
//   app goal, browser or IDE   → the bundle's browser_tab and project rows;
//   app goal, other app        → the bundle's 'app' rows and untyped rows;
//   category goal              → the category selection (category_sessions.h).
// With a time window each session adds its share of the window
// (time_window.h); sessions without an end time then drop out. Rest days and
// active weekdays play no part.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "database/pool.h"
#include "services/goals/category_sessions.h"
#include "services/goals/goal.h"

namespace tamrix::services::goals {

// The WHERE clause of an app goal's sessions (duration_ms > 0, the kind of
// rows its target counts, the date range) and its bindings: the bundle id,
// the sub-target when there is one, then the first and last date.
std::string_view app_session_filter(const Goal& goal);
void bind_app_session_filter(SQLite::Statement& stmt, const Goal& goal, const std::string& first,
                             const std::string& last);

int64_t calculate_goal_usage(database::Pool& pool, const Goal& goal, const std::string& first_date,
                             const std::string& last_date);

// The same on a connection the caller holds (the export's); throws
// SQLite::Exception or RowError where calculate_goal_usage answers 0.
int64_t goal_usage_on(database::Connection& conn, const Goal& goal, const std::string& first_date,
                      const std::string& last_date);

// A category goal's usage from rows of the category selection: the rows of
// its own category, each whole or by its share of the goal's time window. One
// selection over several categories serves many goals of one span.
int64_t category_rows_usage(const Goal& goal, const std::vector<CategorySession>& rows);

int32_t get_extension_minutes(database::Pool& pool, int64_t goal_id, const std::string& period_start);

// The same sum on a connection the caller holds (inside its transaction);
// throws SQLite::Exception, or RowError for a sum beyond 32 bits.
int32_t extension_minutes_on(database::Connection& conn, int64_t goal_id, const std::string& period_start);

}  // namespace tamrix::services::goals

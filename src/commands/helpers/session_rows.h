#pragma once
// Rows of app_sessions, activity_events and session_idle_periods into the
// shared records. A row that does not hold its required types is skipped
// silently; an error while stepping ends a list with the rows read so far.
#include <SQLiteCpp/Statement.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "commands/helpers/session_records.h"
#include "database/pool.h"
#include "database/record_rows.h"
#include "database/schema.h"

namespace tamrix::commands::helpers {

// The stored columns of AppSession, the select list of every session read.
inline const std::string SESSION_COLUMNS = database::column_list<AppSession>();

// How many presses an event stands for (database::EVENT_COUNT_EXPRESSION),
// selected last, named count: 1 unless a whole number.
inline const std::string EVENT_COUNT_SQL = "CASE WHEN typeof(" + std::string(database::EVENT_COUNT_EXPRESSION) +
                                           ") = 'integer' THEN " + std::string(database::EVENT_COUNT_EXPRESSION) +
                                           " ELSE 1 END AS count";

// The stored columns of ActivityEvent; EVENT_COUNT_SQL follows.
inline const std::string EVENT_COLUMNS = database::column_list<ActivityEvent>();

// The column's text, or absent when it holds NULL or another type.
std::optional<std::string> text_or_absent(SQLite::Statement& row, int column);

// Each row through the record's fields (database/record_rows.h): the
// optional columns read as absent when NULL or of another type; a row whose
// required columns do not hold their types is left out. isBrowser/isIde come
// from the bundle id; an event's count from EVENT_COUNT_SQL.
std::vector<AppSession> read_sessions(SQLite::Statement& stmt);
// The same sessions as their compact JSON list, written row by row: a year's
// sessions as records weighed as much again as their text.
std::string sessions_json_text(SQLite::Statement& stmt);
std::vector<ActivityEvent> read_events(SQLite::Statement& stmt);

// Loads the idle periods of every listed session with one statement (on a
// connection of its own: the caller must not hold one) and moves each
// session's periods, by ascending start, into it. Periods with a NULL end or
// duration are left out; a failing statement attaches nothing. An empty list
// touches nothing. Throws DbError only when no connection can be had.
void attach_idle_periods(database::Pool& pool, std::vector<AppSession>& sessions);

using SqlParam = std::variant<std::string, int64_t>;

// A session list: runs the cached statement `sql` (selecting SESSION_COLUMNS)
// with `params` bound in order on a pooled connection, gives the connection
// back, then attaches the idle periods. A statement that cannot run gives an
// empty list.
std::vector<AppSession> query_session_list(database::Pool& pool, const std::string& sql,
                                           const std::vector<SqlParam>& params);

}  // namespace tamrix::commands::helpers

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

namespace tamrix::commands::helpers {

// The ten columns map_session_row reads, in its order.
inline constexpr std::string_view SESSION_COLUMNS =
    "id, app_name, bundle_id, session_type, start_time, end_time, duration_ms, date, sub_app, sub_app_context";

// How many presses an event stands for: metadata's "count" when the metadata
// is valid JSON holding one, else 1. Selected last, named count.
inline constexpr std::string_view EVENT_COUNT_SQL =
    "CASE WHEN metadata IS NOT NULL AND json_valid(metadata) AND json_extract(metadata, '$.count') IS NOT NULL "
    "THEN json_extract(metadata, '$.count') ELSE 1 END AS count";

// The first ten of the eleven columns map_event_row reads; EVENT_COUNT_SQL follows.
inline constexpr std::string_view EVENT_COLUMNS =
    "id, type, app_name, bundle_id, timestamp, metadata, date, sub_app, sub_app_context, session_id";

// The column's text, or absent when it holds NULL or another type.
std::optional<std::string> text_or_absent(SQLite::Statement& row, int column);

// Integers where required (id, start_time) and texts (app_name, bundle_id,
// session_type, date), else nothing; the optional columns read as absent
// when NULL or of another type. isBrowser/isIde come from the bundle id.
std::optional<AppSession> map_session_row(SQLite::Statement& row);

// Texts: type, app_name, bundle_id, date; integer: timestamp; id integer or
// NULL. Optional columns absent when NULL or of another type; count 1
// unless an integer.
std::optional<ActivityEvent> map_event_row(SQLite::Statement& row);

std::vector<AppSession> read_sessions(SQLite::Statement& stmt);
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

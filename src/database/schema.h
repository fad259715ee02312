#pragma once
#include <string>
#include <string_view>

#include "database/connection.h"

namespace tamrix::database {

// How many presses an activity_events row stands for: its metadata's "count"
// when the metadata is valid JSON holding one, else 1. The input-count index
// stores its value, so a statement that spells it exactly so (with the date
// range leading) reads the value from there instead of parsing every row.
inline constexpr std::string_view EVENT_COUNT_EXPRESSION =
    "CASE WHEN metadata IS NOT NULL AND json_valid(metadata) AND json_extract(metadata, '$.count') IS NOT NULL "
    "THEN json_extract(metadata, '$.count') ELSE 1 END";

// What an event adds to a count of presses, as the day's input counts take
// it (daily_input_counts_schema): EVENT_COUNT_EXPRESSION when it is a whole
// number (or text that reads as one), else nothing. Every report counts by
// it, each event on its session's day: the session's date, whatever the
// event's own. An event with no such session counts on no day.
inline const std::string EVENT_WHOLE_COUNT_EXPRESSION = [] {
  const std::string v = "(" + std::string(EVENT_COUNT_EXPRESSION) + ")";
  return "CASE WHEN typeof(" + v + ") = 'integer' THEN " + v + " WHEN typeof(" + v + ") = 'text' AND CAST(CAST(" + v +
         " AS INTEGER) AS TEXT) = " + v + " THEN CAST(" + v + " AS INTEGER) ELSE 0 END";
}();

// Key, click and scroll counts per (date, bundle_id, type), the sums the
// summaries would otherwise take over every event of their range, `date`
// being the event's session's. Triggers on activity_events and app_sessions
// keep them: whatever inserts, deletes or changes an event or its session's
// date (capture, clearing, a migration) moves its count in the same
// statement. `odd_rows` counts the events whose count is not a whole
// number, which add nothing to `count`.
const std::string& daily_input_counts_schema();
// Adds the counts of the events already stored.
const std::string& fill_daily_input_counts();

// The day sums of the sessions per (date, session_type, bundle_id, sub_app),
// what the habits would otherwise group over every session of a year: the
// sum and number of the rows whose start, end and duration are integers,
// the name text and the duration within ±2^31 ms (so no sum of a group can
// outgrow an integer, in any order), and beside them `odd_rows`, the rows
// with integer times that fail the rest. A range holding an odd group is
// summed from the sessions themselves. Triggers on app_sessions keep them,
// as the input counts' do.
const std::string& daily_session_sums_schema();
// Its three update triggers, which a database from before the one-statement
// update of a row that stays in its group gets in place of the two it had.
const std::string& daily_session_sums_update_triggers();
// Adds the sums of the sessions already stored.
const std::string& fill_daily_session_sums();

// CREATE … IF NOT EXISTS for every table and index but the unique idle
// index (the migrations add that one). Runs at every start; the first
// failing statement throws and leaves the earlier ones applied.
void run_schema_batch(Connection& conn);

// The statements of the batch, in order.
const std::string& schema_batch();
// Pieces of it that the migrations use to recreate a missing table.
extern const char* const kCreateGoalExtensions;
extern const char* const kCreateGoalRestDays;
extern const char* const kCreateGoalRestDaysIndexes;

}  // namespace tamrix::database

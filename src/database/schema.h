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

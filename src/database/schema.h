#pragma once
#include <string>

#include "database/connection.h"

namespace tamrix::database {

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

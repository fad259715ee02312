#pragma once
// What the productivity score of a range is computed from, read on one
// pooled connection. Every statement takes each application through the
// session-kind condition (a browser's tabs, an IDE's projects, every other
// application's own rows), so no minute counts twice, and each session
// counts once in the input items however many events it carries.
#include <optional>
#include <string>
#include <utility>

#include "commands/tracker/productivity_score.h"
#include "database/connection.h"

namespace tamrix::commands::tracker {

// The statements behind the inputs, over [?1, ?2] (deep work: ?3 the least
// active time; input items: ?3 the JSON array of the applications read):
// class totals, deep-work sessions with their idle time, input items, and
// the overrides (no parameters).
const std::string& class_totals_sql();
const std::string& deep_work_sql();
const std::string& input_items_sql();
const std::string& overrides_sql();

// Never fails: a statement that cannot run adds nothing, an unreadable row
// is skipped.
ProductivityInputs collect_productivity_inputs(database::Connection& conn, const std::string& start,
                                               const std::string& end);

// Empty when the table cannot be read.
ProductivityOverrides load_productivity_overrides(database::Connection& conn);

// The window of as many days just before [start, end]: one day D gives
// [D-1, D-1], D..D+6 gives [D-7, D-1]. None unless both are "%Y-%m-%d"
// dates and the window stays within four-digit years.
std::optional<std::pair<std::string, std::string>> previous_window(const std::string& start, const std::string& end);

}  // namespace tamrix::commands::tracker

#pragma once
// The daily summaries of an inclusive range of local dates, from five
// statements on one connection, whatever the number of days:
//   sessions   the counted sessions of every date (the program's own, the
//              development shell's and system processes' left out; an
//              application's "app" rows only on a date without any of its
//              browser-tab or project rows), latest start first;
//   counts     keystrokes, clicks and scrolls per date and application;
//   domains    browser-tab time per date, browser and web domain, with the
//              address of the domain's latest visit;
//   projects   project time per date, IDE and project, with the folder,
//              repository and branch of its latest session;
//   overrides  the application-level category overrides of every
//              application met.
// One record per date with counted sessions, latest date first. Categories
// come from the overrides, then the defaults (never the resolution cache).
// Nothing fails: a statement that cannot run only leaves its part out.
#include <string>
#include <vector>

#include "commands/helpers/summary_records.h"
#include "database/connection.h"

namespace tamrix {
struct AppState;
}

namespace tamrix::commands::tracker {

// Dates compare as text (BETWEEN), so both ends must be "%Y-%m-%d".
std::vector<helpers::DailySummary> build_daily_summaries(database::Connection& conn, const std::string& start_date,
                                                         const std::string& end_date);

// The same on a pooled connection; throws DbError when none can be had.
std::vector<helpers::DailySummary> get_daily_summaries(AppState& state, const std::string& start_date,
                                                       const std::string& end_date);

}  // namespace tamrix::commands::tracker

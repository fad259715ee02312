#pragma once
// One local date of tracked data as a DayExport: the date's app_sessions
// rows in start order with their activity events, each with its category and
// productivity class, browser tab or IDE project, the idle gaps between
// consecutive rows and the date's sums. Only reads; never fails: what cannot
// be read is left out, and a date without rows gives zeros and empty lists.
//
// Category and class, the first source that answers:
//   1. the user's row for (bundle, sub_app), when the session has a sub_app,
//   2. the user's row for (bundle, NULL),
//      (a user row counts only when its productivity_type is set),
//   3. the domain table, for a "browser_tab" row with a sub_app,
//   4. the application table, 5. the keyword guess.
// Only 1 and 2 give productivityInferred false.
//
// The day's time sums (active time, the productivity classes, the top
// applications) and its session list count a browser's tab rows, an IDE's
// project rows and every other application's "app" rows, as the reports do,
// so a minute counts once (listed_sessions.h); the idle gaps lie between
// those rows. Keys and clicks count on every row.
#include <map>
#include <optional>
#include <string>

#include "commands/export/model.h"
#include "database/connection.h"

namespace tamrix::commands::export_data {

struct Classification {
  std::string category;
  std::string productivity;
  bool inferred = true;
};

// Rows of one application and sub-application (and row kind, as the domain
// table serves browser-tab rows only) resolve alike.
struct ClassificationKey {
  std::string bundle_id;
  std::optional<std::string> sub_app;
  bool browser_tab = false;
  auto operator<=>(const ClassificationKey&) const = default;
};
using Classifications = std::map<ClassificationKey, Classification>;

DayExport process_day(database::Connection& conn, const std::string& date);
// The same, resolving each key once for all the days that share `known`.
DayExport process_day(database::Connection& conn, const std::string& date, Classifications& known);

}  // namespace tamrix::commands::export_data

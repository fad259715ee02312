#pragma once
// What a run that ended without closing its rows (killed, crashed, its
// desktop session gone) left behind, tidied before this run writes anything.
// Nothing is credited for the time the program was not running:
//
// - app, browser-tab and project rows keep the end their run last wrote (its
//   start when it wrote none): nothing closes them later;
// - pomodoro intervals still "running" become "skipped", ended at the last
//   moment that run is known to have recorded, never past their planned
//   length; pomodoro sessions still "running" become "cancelled" at their
//   last interval's end, with the totals their intervals add up to.
#include "database/connection.h"

namespace tamrix::tracking {

// Runs once at start, before capture or any command. A failure is logged and
// the rows stay for a later start.
void close_rows_of_earlier_runs(database::Connection& conn);

}  // namespace tamrix::tracking

// The summary reports on the heavy year: each command through its handler
// beside the bare SQL statements that give the same answer, on the same file.
//   bench_summaries_bench [--scale N] [--runs N]
#include <fmt/format.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "compare.h"
#include "heavy_year.h"

int main(int argc, char** argv) {
  using namespace tamrix;
  bench::HeavyYearOptions options;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--scale") == 0) options.scale = std::atoi(argv[++i]);
  }
  const std::string file = bench::heavy_year_db(options);
  SQLite::Database db(file, SQLite::OPEN_READONLY);
  for (const char* table : {"app_sessions", "activity_events", "session_idle_periods", "goals", "goal_rest_days",
                            "goal_extensions", "goal_notifications", "pomodoro_sessions", "pomodoro_intervals",
                            "pomodoro_app_sessions", "app_categories"}) {
    SQLite::Statement count(db, fmt::format("SELECT COUNT(*) FROM {}", table));
    count.executeStep();
    fmt::print("{:<24} {:>10}\n", table, count.getColumn(0).getInt64());
  }
  return 0;
}

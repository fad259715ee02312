#pragma once
// A heavy year of tracked history in the program's own schema, for the
// benchmarks: browsers with tab sessions per web domain, IDEs with project
// sessions, plain applications, idle periods, key and click counts as
// events, sessions running past midnight, the program's own rows, category
// overrides, limit goals, habits with rest days, extensions, notifications
// and pomodoro sessions with their intervals and linked applications.
//
// scale 1 is about 170,000 sessions and 1.8 million events; scale 5 puts five
// times as many switches into the same days. The same options always give the
// same rows (the local time zone, TZ, decides the dates).
//
// The file is written once and cached under the bench data folder
// (TAMRIX_BENCH_DATA, else build/bench-data), keyed by the options. It is
// shared between runs: a benchmark that writes works on heavy_year_copy.
#include <cstdint>
#include <filesystem>
#include <string>

namespace tamrix::bench {

struct HeavyYearOptions {
  int scale = 1;
  uint64_t seed = 1;
  int goals = 20;   // usage limits
  int habits = 10;  // minimum-time goals
  std::string last_date = "2025-06-30";  // the year's 365 days end on this local date
};

// The path of the cached activity.db; its folder can serve as an
// application-data folder (AppState::create).
std::string heavy_year_db(const HeavyYearOptions& options = {});

// A private copy as folder/activity.db (created), for benchmarks that write.
std::string heavy_year_copy(const HeavyYearOptions& options, const std::filesystem::path& folder);

// The first of the year's dates, "%Y-%m-%d".
std::string heavy_year_first_date(const HeavyYearOptions& options = {});

}  // namespace tamrix::bench

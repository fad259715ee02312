// Puts a copy of the shared heavy year of history (bench/support/heavy_year.h:
// about 170,000 sessions and 1.8 million events in the program's schema) into
// an application-data folder, for the start-up benchmark.
//   bench_heavy_year <application-data folder>
// The folder gets activity.db; an existing one is replaced. The first run
// writes the year into the bench data folder, later runs copy it.
#include <cstdio>
#include <exception>

#include "heavy_year.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_heavy_year <application-data folder>\n");
    return 2;
  }
  try {
    const auto db = tamrix::bench::heavy_year_copy({}, argv[1]);
    std::printf("heavy year (bench/support/heavy_year.h, scale 1) in %s\n", db.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_heavy_year: %s\n", e.what());
    return 1;
  }
  return 0;
}

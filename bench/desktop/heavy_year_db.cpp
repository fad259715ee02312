// Prints the path of the shared heavy year (bench/support/heavy_year.h)
// ending on a given local date, writing it first when it is not cached, for
// the page benchmarks that drive the real program:
//   bench_heavy_year_db [scale] [last date, default today]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "heavy_year.h"
#include "support/dates.h"

int main(int argc, char** argv) {
  tamrix::bench::HeavyYearOptions options;
  if (argc > 1) options.scale = std::atoi(argv[1]);
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
  options.last_date = argc > 2 ? argv[2] : tamrix::support::local_date_string(now.count());
  try {
    std::printf("%s\n", tamrix::bench::heavy_year_db(options).c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_heavy_year_db: %s\n", e.what());
    return 1;
  }
  return 0;
}

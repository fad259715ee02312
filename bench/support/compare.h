#pragma once
// Timing a command through its handler beside the bare SQL that gives the
// same answer, on the same file in the same run.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/dispatcher.h"
#include "support/json.h"

namespace tamrix {
struct AppState;
}

namespace tamrix::bench {

struct Timing {
  double min_ms = 0, median_ms = 0, max_ms = 0;
};

// One untimed warm-up run, then `runs` timed ones.
Timing time_runs(int runs, const std::function<void()>& body);

// Calls the registered command's handler as the dispatcher does (no shell,
// no window) and answers its reply.
lib::Reply call_command(AppState& state, const std::string& name, Json args = Json::object());

struct Comparison {
  std::string name;
  Timing command, bare;
  double target_ms = 0;  // 0: no time target beyond the ratio
  double max_ratio = 2;
};

// "name  command min/median/max  bare min/median/max  ratio  target", one
// line each, and "FAILED" after a line whose median misses its target.
// Answers true when every line met its targets.
bool print_comparisons(const std::vector<Comparison>& rows);

}  // namespace tamrix::bench

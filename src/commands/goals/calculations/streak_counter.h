#pragma once
// Streaks from a walk over periods (days or weeks), latest first. Each
// period is met, broken, or passed over (it neither extends nor ends a run):
//   - met adds 1 to the run; the best streak is the longest run reached;
//   - broken fixes the current streak at the run so far, the first time
//     only, and restarts the run at 0;
//   - the current streak is the fixed value, or the final run when nothing
//     broke.
// Example, latest first: met, pass, met, broken, met, met, met → current 2,
// best 3.
#include <cstdint>

namespace tamrix::commands::goals::calculations {

enum class StreakMark { Met, Broken, Pass };

class StreakCounter {
 public:
  void add(StreakMark mark);
  uint32_t current() const { return fixed_ ? current_ : run_; }
  uint32_t best() const { return best_; }

 private:
  uint32_t run_ = 0;
  uint32_t best_ = 0;
  uint32_t current_ = 0;
  bool fixed_ = false;
};

}  // namespace tamrix::commands::goals::calculations

#include "commands/goals/calculations/streak_counter.h"

#include <algorithm>

namespace tamrix::commands::goals::calculations {

void StreakCounter::add(StreakMark mark) {
  switch (mark) {
    case StreakMark::Met: best_ = std::max(best_, ++run_); break;
    case StreakMark::Broken:
      if (!fixed_) {
        current_ = run_;
        fixed_ = true;
      }
      run_ = 0;
      break;
    case StreakMark::Pass: break;
  }
}

}  // namespace tamrix::commands::goals::calculations

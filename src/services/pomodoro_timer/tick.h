#pragma once
// One second of the pomodoro timer, run once per polling pass whatever the
// status. It alone ends a phase by itself: a phase set to L seconds counts L
// runs down to 0 and changes on run L + 1. It keeps the interval rows in step,
// pushes "pomodoro:statusChanged" (once per run while a phase counts down,
// and on every change), writes the tray title and shows the break and
// completion screens.
//
//   focus 2 s: runs 1, 2 count 2 → 1 → 0; run 3 starts the break
#include <cstdint>
#include <optional>
#include <string>

#include "services/pomodoro_timer/state.h"
#include "types/defaults/category_cache.h"

namespace tamrix {
namespace database {
class Pool;
class ChangeQueue;
}
namespace platform {
class Platform;
}
namespace shell {
class Shell;
}
}  // namespace tamrix

namespace tamrix::services::pomodoro_timer {

// "MM:SS" of a second count; minutes may run past two digits ("100:00").
std::string countdown_text(uint64_t seconds);

// The tray title for a status: the countdown with the phase's mark, "🎉 Done!"
// when completed, empty when idle or paused; nothing (leave it) otherwise.
std::optional<std::string> tray_title(const std::string& status, uint64_t remaining_seconds, bool is_long_break);

// The platform answers which application is in front when a break ends; a
// null one has none. A phase change keeps its interval rows in `queue` and
// moves on at once; they are written, in order, once the database takes
// them. `pool` (capture's own) answers the front application's category.
void tick(SharedTimer& timer, database::ChangeQueue& queue, database::Pool& pool,
          types::defaults::SharedCategoryCache& categories, shell::Shell& shell, platform::Platform* platform);

}  // namespace tamrix::services::pomodoro_timer

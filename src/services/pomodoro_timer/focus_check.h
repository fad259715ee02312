#pragma once
// What a focus change means for the pomodoro, as capture's focus observer
// runs it for every tracked application: decide, log, cover the application
// with the "Focus Mode" overlay when it is blocked (over a browser's page
// area when measured), record the blocked names and tell the overlay.
//
// Capture then goes on: when `blocks` or `stopped` is set it skips the usage
// limit check; when `stopped` is set it leaves every overlay as it is; when
// neither, it runs the limit check and hides the overlays if nothing blocks.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "services/pomodoro_timer/state.h"
#include "shell/shell.h"
#include "types/defaults/category_cache.h"

namespace tamrix::database {
class Pool;
}

namespace tamrix::services::pomodoro_timer {

struct FocusedApp {
  std::string app_name;
  std::string bundle_id;
  std::optional<std::string> sub_app;  // web domain or project name
  std::string category;  // resolved for the app and sub-application
  std::optional<shell::Rect> page_area;  // a browser's web-content area, when measured
};

struct FocusCheck {
  bool decision = false;  // should_block_app's answer
  bool stopped = false;  // a stopped pomodoro waits to be dismissed: nothing is covered or uncovered
  bool blocks = false;  // the overlay now covers the application
  // Copies from the same reading of the timer, for the rest of the event
  // (session links are made while status is "running" or "break").
  std::string status;
  uint64_t remaining_seconds = 0;
  bool is_long_break = false;
  bool manually_stopped = false;
  std::optional<int64_t> session_id;

  // Session links are made while the pomodoro runs or is on a break.
  bool links() const;
};

// The decision alone, from one reading of the timer, logged. `blocks` stays
// false: covering is the caller's next step, after the other overlays.
FocusCheck decide_focus(const SharedTimer& timer, const FocusedApp& app);

// Both steps: decides, and covers when the decision blocks.
FocusCheck check_focused_app(SharedTimer& timer, shell::Shell& shell, const FocusedApp& app);

// A focus phase has begun while `front` was in front. No focus change will
// say so (the overlay holds the focus), so the decision is made now, from
// its focused window's title and address: a blocked application is covered
// and named, an allowed one is uncovered.
void check_front_app(SharedTimer& timer, shell::Shell& shell, platform::Platform& platform, database::Pool& pool,
                     types::defaults::SharedCategoryCache& categories,
                     const platform::Application& front);

}  // namespace tamrix::services::pomodoro_timer

#pragma once
// The one owner of blocking: the usage limit's block with its overlay, the
// pomodoro's cover of an application and its screens between and after its
// phases, and their lifting. Each operation sets the state, shows or hides
// the overlay and tells the page, so that capture, the pomodoro and the
// commands block and lift the same way.
// Windows are only posted to the main loop (shell/windows.h): any thread
// may call, and no lock is held while the shell works.
#include <mutex>
#include <optional>
#include <string>

#include "services/goals/goal.h"
#include "services/goals/goal_progress.h"
#include "services/pomodoro_timer/focus_check.h"
#include "shell/shell.h"
#include "shell/windows.h"
#include "support/json.h"
#include "support/record.h"

namespace tamrix::services::blocking {

// The limit that blocks the application in front; the overlay page reads it.
struct LimitBlock {
  goals::Goal goal;
  goals::GoalProgress progress;  // usage when the block was found
  std::string app_name;
  std::string bundle_id;
  std::optional<std::string> sub_app;  // web domain or project in front

  static constexpr std::string_view record_name = "LimitBlock";
  TAMRIX_FIELDS(LimitBlock, goal, progress, app_name, bundle_id, sub_app | omit);
};

// A block of `goal` at `usage_ms`: the progress carries the use and its
// percentage, with isExceeded true, isAchieved false and remainingMs 0 fixed
// (also at a use equal to the limit).
LimitBlock limit_block_for(const goals::Goal& goal, int64_t usage_ms, std::string app_name, std::string bundle_id,
                           std::optional<std::string> sub_app);

// Keys goal, progress, appName, bundleId, subApp (left out when absent).
Json limit_block_to_json(const LimitBlock& block);

// "limit:blocked": the fifteen keys the overlay reads, goalId to timeWindowEnd.
struct LimitBlockedPayload {
  int64_t goal_id = 0;
  std::string goal_name;
  std::string app_name;
  std::string bundle_id;
  std::optional<std::string> sub_app;
  std::string target_type;
  std::string target_display_name;
  std::optional<std::string> sub_target_display_name;
  int64_t limit_ms = 0;
  int64_t current_ms = 0;
  double percentage = 0;  // null when not finite
  std::string period;
  bool allow_extensions = false;
  std::optional<int64_t> time_window_start;
  std::optional<int64_t> time_window_end;

  static constexpr std::string_view record_name = "LimitBlockedPayload";
  TAMRIX_FIELDS(LimitBlockedPayload, goal_id, goal_name, app_name, bundle_id, sub_app, target_type, target_display_name,
                sub_target_display_name, limit_ms, current_ms, percentage, period, allow_extensions, time_window_start,
                time_window_end);
};

class Blocking {
 public:
  std::optional<LimitBlock> limit_block() const;

  // A limit blocks the application in front, just focused: the pomodoro's
  // overlay goes, the limit's covers it (its page area when measured) and
  // the page hears "limit:blocked".
  void block(shell::Shell& shell, LimitBlock block, std::optional<shell::Rect> page_area = std::nullopt);
  // A limit found reached while the application stays in front: an overlay
  // already on screen is left where it is.
  void block_in_front(shell::Shell& shell, LimitBlock block);
  // The pomodoro covers the focused application with its "Focus Mode"
  // overlay, records the blocked names and tells the overlay.
  static void cover(shell::Shell& shell, pomodoro_timer::SharedTimer& timer, const pomodoro_timer::FocusedApp& app,
                    const pomodoro_timer::FocusCheck& check);
  // The page asked for the pomodoro's overlay over the whole screen.
  static void cover_screen(shell::Shell& shell, shell::Done done);
  // A focus phase ended: "Break Time" covers the screen and holds the keyboard.
  static void show_break(shell::Shell& shell, uint64_t remaining_seconds, bool is_long_break);
  // The last phase ended by itself: "Congratulations!" shows, holding
  // neither the keyboard nor the top of the desktop.
  static void show_completed(shell::Shell& shell);
  // The pomodoro was stopped: an overlay on screen turns into "Session
  // Ended", as free as the completed screen.
  static void show_session_ended(shell::Shell& shell);
  // A skipped focus: the pomodoro's overlay, when it exists, comes forward
  // where it is.
  static void raise_cover(shell::Shell& shell);
  // The pomodoro covers nothing now; its overlay is hidden, or closed when
  // no pomodoro is left to show it again.
  static void uncover(shell::Shell& shell, shell::Done done = {});
  static void close_cover(shell::Shell& shell);
  // The limit's overlay is hidden; its block stays.
  static void hide_limit(shell::Shell& shell, shell::Done done = {});
  // Nothing blocks: both overlays are hidden and the limit's block is gone.
  void lift(shell::Shell& shell);
  // The limit was extended: its block is gone; the overlay closes itself.
  void lift_limit();
  // Another application or target is in front: the limit's overlay is
  // hidden, its block stays for when the target returns.
  void hide_for_other_target(shell::Shell& shell, const std::string& bundle_id, const std::optional<std::string>& sub_app);

 private:
  void set(std::optional<LimitBlock> block);

  mutable std::mutex mutex_;
  std::optional<LimitBlock> limit_;
};

}  // namespace tamrix::services::blocking

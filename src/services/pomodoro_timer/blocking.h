#pragma once
// Whether the pomodoro covers an application: during focus everything off
// the allow list, during a break and after completion everything, and never
// this program or the system components a user must always reach.
//
//   running, allow list [app "org.mozilla.firefox" subTargets ["docs.rs"]]
//     firefox on docs.rs → false; firefox on news.example → true;
//     an app whose category is allowed → false; any other app → true
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "services/pomodoro_timer/state.h"
#include "support/json.h"
#include "support/record.h"

namespace tamrix::services::pomodoro_timer {

// Membership in the fixed never-block set (exact, case-sensitive).
bool is_never_blocked(std::string_view bundle_id);

// Pure; the caller holds the timer's read lock. `category` is the resolved
// category of the application and sub-application, in any case.
bool should_block_app(const PomodoroTimer& timer, std::string_view bundle_id, const std::optional<std::string>& sub_app,
                      std::string_view category);

// The "pomodoro:blocked" payload, keys in alphabetical order. `sub_app` is
// written (null when empty) only for a blocked application, never for the
// phase screens.
struct PomodoroBlockedPayload {
  std::string app_name;
  std::string bundle_id;
  bool is_long_break = false;
  uint64_t remaining_seconds = 0;
  std::string status;
  bool has_sub_app = false;  // whether the subApp key is written at all
  std::optional<std::string> sub_app;

  static constexpr std::string_view record_name = "PomodoroBlockedPayload";
  TAMRIX_FIELDS(PomodoroBlockedPayload, app_name, bundle_id, is_long_break, remaining_seconds, status);
};
Json blocked_payload_to_json(const PomodoroBlockedPayload& payload);

// A phase screen ("Break Time", "Completed", "Session Ended"): no
// application and no subApp key.
PomodoroBlockedPayload screen_payload(std::string title, std::string_view status, uint64_t remaining_seconds,
                                      bool is_long_break);

}  // namespace tamrix::services::pomodoro_timer

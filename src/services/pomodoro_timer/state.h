#pragma once
// The pomodoro timer as one record: the public state the page sees and the
// private half (row ids, allow-list sets, interval counters) that the tick,
// the commands and the blocking decision share under the timer's own lock.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "support/guarded.h"
#include "support/json.h"
#include "support/record.h"

namespace tamrix::services::pomodoro_timer {

// Status texts; every comparison is exact and case-sensitive.
namespace status {
inline constexpr std::string_view kIdle = "idle";
inline constexpr std::string_view kRunning = "running";
inline constexpr std::string_view kPaused = "paused";
inline constexpr std::string_view kBreak = "break";
inline constexpr std::string_view kCompleted = "completed";
}  // namespace status

struct PomodoroAllowedTarget {
  std::string type;  // "app" or "category"; anything else allows nothing
  std::string value;  // bundle identifier or category name
  std::string displayName;
  std::optional<std::vector<std::string>> subTargets;  // absent: the whole app

  bool operator==(const PomodoroAllowedTarget&) const = default;
};

struct PomodoroConfig {
  int32_t durationSeconds = 1500;
  int32_t breakSeconds = 300;
  int32_t longBreakSeconds = 900;
  int32_t sessionsBeforeLongBreak = 4;
  std::vector<PomodoroAllowedTarget> allowedTargets;
  bool blockOverlayEnabled = true;
};

struct PomodoroState {
  std::string status{status::kIdle};
  PomodoroConfig config;
  std::optional<int64_t> startTime;
  std::optional<int64_t> pausedAt;
  uint64_t elapsedSeconds = 0;
  uint64_t remainingSeconds = 1500;
  uint32_t completedSessions = 0;
  uint32_t currentSessionNumber = 1;
  bool isLongBreak = false;
  std::optional<std::string> blockedAppName;
  std::optional<std::string> blockedSubApp;
  uint64_t totalFocusSecondsSpent = 0;
  uint64_t totalBreakSecondsSpent = 0;
  bool manuallyStopped = false;
};

struct PomodoroTimer {
  PomodoroState state;
  std::optional<int64_t> session_id;  // pomodoro_sessions row; absent when its insert failed
  std::optional<int64_t> current_interval_id;
  std::optional<int64_t> linked_app_session_id;  // so each app session is linked once
  std::unordered_set<std::string> allowed_apps;
  std::unordered_set<std::string> allowed_categories;  // ASCII lower case
  uint32_t focus_interval_seq = 0;
  uint32_t break_interval_seq = 0;
};

// The timer as the application holds it, behind its own lock.
using SharedTimer = support::Guarded<PomodoroTimer>;

// Length in seconds of the phase that `state.status` counts down: the focus
// length while running (or paused), else the current break's length.
int64_t phase_length(const PomodoroState& state);
// Seconds spent in the current phase: its length minus what remains, never
// below 0 (a remaining count beyond the length books nothing).
uint64_t seconds_spent_in_phase(const PomodoroState& state);

std::string ascii_lower(std::string_view text);

Json allowed_target_to_json(const PomodoroAllowedTarget& target);
Json allowed_targets_to_json(const std::vector<PomodoroAllowedTarget>& targets);
Json config_to_json(const PomodoroConfig& config);
// Keys in the page's order; absent optionals are left out.
Json state_to_json(const PomodoroState& state);

// Strict readers: on a fault they answer nothing and set `error` to a text
// naming the field ("missing field `value`", "invalid type: …, expected …").
std::optional<PomodoroAllowedTarget> allowed_target_from_json(const Json& json, std::string& error);
std::optional<std::vector<PomodoroAllowedTarget>> allowed_targets_from_json(const Json& json, std::string& error);

struct PomodoroStartInput {
  std::optional<int32_t> durationSeconds;
  std::optional<int32_t> breakSeconds;
  std::optional<int32_t> longBreakSeconds;
  std::optional<int32_t> sessionsBeforeLongBreak;
  std::vector<PomodoroAllowedTarget> allowedTargets;
};

std::optional<PomodoroStartInput> start_input_from_json(const Json& json, std::string& error);

}  // namespace tamrix::services::pomodoro_timer

namespace tamrix::support {

template <>
struct Record<services::pomodoro_timer::PomodoroAllowedTarget> {
  using T = services::pomodoro_timer::PomodoroAllowedTarget;
  static constexpr std::string_view name = "PomodoroAllowedTarget";
  static constexpr auto fields = std::tuple{field("type", &T::type), field("value", &T::value),
                                            field("displayName", &T::displayName),
                                            field("subTargets", &T::subTargets, Absent::Omit)};
};

template <>
struct Record<services::pomodoro_timer::PomodoroConfig> {
  using T = services::pomodoro_timer::PomodoroConfig;
  static constexpr std::string_view name = "PomodoroConfig";
  static constexpr auto fields = std::tuple{field("durationSeconds", &T::durationSeconds),
                                            field("breakSeconds", &T::breakSeconds),
                                            field("longBreakSeconds", &T::longBreakSeconds),
                                            field("sessionsBeforeLongBreak", &T::sessionsBeforeLongBreak),
                                            field("allowedTargets", &T::allowedTargets),
                                            field("blockOverlayEnabled", &T::blockOverlayEnabled)};
};

template <>
struct Record<services::pomodoro_timer::PomodoroState> {
  using T = services::pomodoro_timer::PomodoroState;
  static constexpr std::string_view name = "PomodoroState";
  static constexpr auto fields = std::tuple{field("status", &T::status),
                                            field("config", &T::config),
                                            field("startTime", &T::startTime, Absent::Omit),
                                            field("pausedAt", &T::pausedAt, Absent::Omit),
                                            field("elapsedSeconds", &T::elapsedSeconds),
                                            field("remainingSeconds", &T::remainingSeconds),
                                            field("completedSessions", &T::completedSessions),
                                            field("currentSessionNumber", &T::currentSessionNumber),
                                            field("isLongBreak", &T::isLongBreak),
                                            field("blockedAppName", &T::blockedAppName, Absent::Omit),
                                            field("blockedSubApp", &T::blockedSubApp, Absent::Omit),
                                            field("totalFocusSecondsSpent", &T::totalFocusSecondsSpent),
                                            field("totalBreakSecondsSpent", &T::totalBreakSecondsSpent),
                                            field("manuallyStopped", &T::manuallyStopped)};
};

template <>
struct Record<services::pomodoro_timer::PomodoroStartInput> {
  using T = services::pomodoro_timer::PomodoroStartInput;
  static constexpr std::string_view name = "PomodoroStartInput";
  static constexpr auto fields = std::tuple{field("durationSeconds", &T::durationSeconds),
                                            field("breakSeconds", &T::breakSeconds),
                                            field("longBreakSeconds", &T::longBreakSeconds),
                                            field("sessionsBeforeLongBreak", &T::sessionsBeforeLongBreak),
                                            field("allowedTargets", &T::allowedTargets)};
};

}  // namespace tamrix::support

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
#include "support/fixed_text.h"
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

// The stored statuses of a pomodoro's row and of its intervals' rows.
enum class PomodoroRowStatus { Running, Completed, Cancelled };
TAMRIX_TEXTS(PomodoroRowStatus, "PomodoroSessionStatus", {PomodoroRowStatus::Running, "running"},
             {PomodoroRowStatus::Completed, "completed"}, {PomodoroRowStatus::Cancelled, "cancelled"});
enum class IntervalStatus { Running, Completed, Skipped };
TAMRIX_TEXTS(IntervalStatus, "PomodoroIntervalStatus", {IntervalStatus::Running, "running"},
             {IntervalStatus::Completed, "completed"}, {IntervalStatus::Skipped, "skipped"});

struct PomodoroAllowedTarget {
  std::string type;  // "app" or "category"; anything else allows nothing
  std::string value;  // bundle identifier or category name
  std::string display_name;
  std::optional<std::vector<std::string>> sub_targets;  // absent: the whole app

  bool operator==(const PomodoroAllowedTarget&) const = default;

  static constexpr std::string_view record_name = "PomodoroAllowedTarget";
  TAMRIX_FIELDS(PomodoroAllowedTarget, type, value, display_name, sub_targets | omit);
};

struct PomodoroConfig {
  int32_t duration_seconds = 1500;
  int32_t break_seconds = 300;
  int32_t long_break_seconds = 900;
  int32_t sessions_before_long_break = 4;
  std::vector<PomodoroAllowedTarget> allowed_targets;
  bool block_overlay_enabled = true;

  static constexpr std::string_view record_name = "PomodoroConfig";
  TAMRIX_FIELDS(PomodoroConfig, duration_seconds, break_seconds, long_break_seconds, sessions_before_long_break,
                allowed_targets, block_overlay_enabled);
};

struct PomodoroState {
  std::string status{status::kIdle};
  PomodoroConfig config;
  std::optional<int64_t> start_time;
  std::optional<int64_t> paused_at;
  uint64_t elapsed_seconds = 0;
  uint64_t remaining_seconds = 1500;
  uint32_t completed_sessions = 0;
  uint32_t current_session_number = 1;
  bool is_long_break = false;
  std::optional<std::string> blocked_app_name;
  std::optional<std::string> blocked_sub_app;
  uint64_t total_focus_seconds_spent = 0;
  uint64_t total_break_seconds_spent = 0;
  bool manually_stopped = false;

  static constexpr std::string_view record_name = "PomodoroState";
  TAMRIX_FIELDS(PomodoroState, status, config, start_time | omit, paused_at | omit, elapsed_seconds, remaining_seconds,
                completed_sessions, current_session_number, is_long_break, blocked_app_name | omit,
                blocked_sub_app | omit, total_focus_seconds_spent, total_break_seconds_spent, manually_stopped);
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
  std::optional<int32_t> duration_seconds;
  std::optional<int32_t> break_seconds;
  std::optional<int32_t> long_break_seconds;
  std::optional<int32_t> sessions_before_long_break;
  std::vector<PomodoroAllowedTarget> allowed_targets;

  static constexpr std::string_view record_name = "PomodoroStartInput";
  TAMRIX_FIELDS(PomodoroStartInput, duration_seconds, break_seconds, long_break_seconds, sessions_before_long_break,
                allowed_targets);
};

std::optional<PomodoroStartInput> start_input_from_json(const Json& json, std::string& error);

}  // namespace tamrix::services::pomodoro_timer

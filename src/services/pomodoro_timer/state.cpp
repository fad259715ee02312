#include "services/pomodoro_timer/state.h"

namespace tamrix::services::pomodoro_timer {

int64_t phase_length(const PomodoroState& state) {
  if (state.status == status::kRunning || state.status == status::kPaused) return state.config.duration_seconds;
  return state.is_long_break ? state.config.long_break_seconds : state.config.break_seconds;
}

uint64_t seconds_spent_in_phase(const PomodoroState& state) {
  const int64_t length = phase_length(state);
  if (length < 0 || state.remaining_seconds > static_cast<uint64_t>(length)) return 0;
  return static_cast<uint64_t>(length) - state.remaining_seconds;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

Json allowed_target_to_json(const PomodoroAllowedTarget& target) { return support::to_json(target); }
Json allowed_targets_to_json(const std::vector<PomodoroAllowedTarget>& targets) { return support::to_json(targets); }
Json config_to_json(const PomodoroConfig& config) { return support::to_json(config); }
Json state_to_json(const PomodoroState& state) { return support::to_json(state); }

namespace {

template <class T>
std::optional<T> read_or_error(const Json& json, std::string& error) {
  T out{};
  if (auto err = support::read_json(json, out)) {
    error = std::move(*err);
    return std::nullopt;
  }
  return out;
}

}  // namespace

std::optional<PomodoroAllowedTarget> allowed_target_from_json(const Json& json, std::string& error) {
  return read_or_error<PomodoroAllowedTarget>(json, error);
}

std::optional<std::vector<PomodoroAllowedTarget>> allowed_targets_from_json(const Json& json, std::string& error) {
  return read_or_error<std::vector<PomodoroAllowedTarget>>(json, error);
}

std::optional<PomodoroStartInput> start_input_from_json(const Json& json, std::string& error) {
  return read_or_error<PomodoroStartInput>(json, error);
}

}  // namespace tamrix::services::pomodoro_timer

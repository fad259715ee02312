#include "services/pomodoro_timer/state.h"

#include <fmt/format.h>

namespace tamrix::services::pomodoro_timer {
namespace {

std::string type_error(const Json& v, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", support::describe_value(v), expected);
}

std::string missing(std::string_view field) { return fmt::format("missing field `{}`", field); }

bool read_string(const Json& object, const char* key, std::string& out, std::string& error) {
  auto it = object.find(key);
  if (it == object.end()) {
    error = missing(key);
    return false;
  }
  if (!it->is_string()) {
    error = type_error(*it, "a string");
    return false;
  }
  out = it->get<std::string>();
  return true;
}

// Missing or null is absent; anything else must be an i32.
bool read_opt_i32(const Json& object, const char* key, std::optional<int32_t>& out, std::string& error) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return true;
  if (auto v = support::as_i32(*it)) {
    out = *v;
    return true;
  }
  if (it->is_number_integer() || it->is_number_unsigned())
    error = fmt::format("invalid value: {}, expected i32", support::describe_value(*it));
  else
    error = type_error(*it, "i32");
  return false;
}

}  // namespace

int64_t phase_length(const PomodoroState& state) {
  if (state.status == status::kRunning || state.status == status::kPaused) return state.config.durationSeconds;
  return state.isLongBreak ? state.config.longBreakSeconds : state.config.breakSeconds;
}

uint64_t seconds_spent_in_phase(const PomodoroState& state) {
  const int64_t length = phase_length(state);
  if (length < 0 || state.remainingSeconds > static_cast<uint64_t>(length)) return 0;
  return static_cast<uint64_t>(length) - state.remainingSeconds;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

Json allowed_target_to_json(const PomodoroAllowedTarget& target) {
  Json j = Json::object();
  j["type"] = target.type;
  j["value"] = target.value;
  j["displayName"] = target.displayName;
  if (target.subTargets) j["subTargets"] = *target.subTargets;
  return j;
}

Json allowed_targets_to_json(const std::vector<PomodoroAllowedTarget>& targets) {
  Json list = Json::array();
  for (const auto& t : targets) list.push_back(allowed_target_to_json(t));
  return list;
}

Json config_to_json(const PomodoroConfig& config) {
  Json j = Json::object();
  j["durationSeconds"] = config.durationSeconds;
  j["breakSeconds"] = config.breakSeconds;
  j["longBreakSeconds"] = config.longBreakSeconds;
  j["sessionsBeforeLongBreak"] = config.sessionsBeforeLongBreak;
  j["allowedTargets"] = allowed_targets_to_json(config.allowedTargets);
  j["blockOverlayEnabled"] = config.blockOverlayEnabled;
  return j;
}

Json state_to_json(const PomodoroState& s) {
  Json j = Json::object();
  j["status"] = s.status;
  j["config"] = config_to_json(s.config);
  if (s.startTime) j["startTime"] = *s.startTime;
  if (s.pausedAt) j["pausedAt"] = *s.pausedAt;
  j["elapsedSeconds"] = s.elapsedSeconds;
  j["remainingSeconds"] = s.remainingSeconds;
  j["completedSessions"] = s.completedSessions;
  j["currentSessionNumber"] = s.currentSessionNumber;
  j["isLongBreak"] = s.isLongBreak;
  if (s.blockedAppName) j["blockedAppName"] = *s.blockedAppName;
  if (s.blockedSubApp) j["blockedSubApp"] = *s.blockedSubApp;
  j["totalFocusSecondsSpent"] = s.totalFocusSecondsSpent;
  j["totalBreakSecondsSpent"] = s.totalBreakSecondsSpent;
  j["manuallyStopped"] = s.manuallyStopped;
  return j;
}

std::optional<PomodoroAllowedTarget> allowed_target_from_json(const Json& json, std::string& error) {
  if (!json.is_object()) {
    error = type_error(json, "struct PomodoroAllowedTarget");
    return std::nullopt;
  }
  PomodoroAllowedTarget t;
  if (!read_string(json, "type", t.type, error) || !read_string(json, "value", t.value, error) ||
      !read_string(json, "displayName", t.displayName, error))
    return std::nullopt;
  auto it = json.find("subTargets");
  if (it != json.end() && !it->is_null()) {
    if (!it->is_array()) {
      error = type_error(*it, "a sequence");
      return std::nullopt;
    }
    std::vector<std::string> subs;
    for (const auto& item : *it) {
      if (!item.is_string()) {
        error = type_error(item, "a string");
        return std::nullopt;
      }
      subs.push_back(item.get<std::string>());
    }
    t.subTargets = std::move(subs);
  }
  return t;
}

std::optional<std::vector<PomodoroAllowedTarget>> allowed_targets_from_json(const Json& json, std::string& error) {
  if (!json.is_array()) {
    error = type_error(json, "a sequence");
    return std::nullopt;
  }
  std::vector<PomodoroAllowedTarget> out;
  out.reserve(json.size());
  for (const auto& item : json) {
    auto t = allowed_target_from_json(item, error);
    if (!t) return std::nullopt;
    out.push_back(std::move(*t));
  }
  return out;
}

std::optional<PomodoroStartInput> start_input_from_json(const Json& json, std::string& error) {
  if (!json.is_object()) {
    error = type_error(json, "struct PomodoroStartInput");
    return std::nullopt;
  }
  PomodoroStartInput in;
  if (!read_opt_i32(json, "durationSeconds", in.durationSeconds, error) ||
      !read_opt_i32(json, "breakSeconds", in.breakSeconds, error) ||
      !read_opt_i32(json, "longBreakSeconds", in.longBreakSeconds, error) ||
      !read_opt_i32(json, "sessionsBeforeLongBreak", in.sessionsBeforeLongBreak, error))
    return std::nullopt;
  auto it = json.find("allowedTargets");
  if (it == json.end()) {
    error = missing("allowedTargets");
    return std::nullopt;
  }
  auto targets = allowed_targets_from_json(*it, error);
  if (!targets) return std::nullopt;
  in.allowedTargets = std::move(*targets);
  return in;
}

}  // namespace tamrix::services::pomodoro_timer

#pragma once
// The argument records of goal creation and update, read from the call's
// JSON with the command channel's rejection texts. Beyond JSON types they
// refuse what would store a goal no computation can use: a negative limitMs,
// time-window seconds outside 0 … 86400 and more than kMaxThresholds
// notification thresholds. Thresholds of any value, weekdays, a window whose
// start is not before its end and a window with one end are kept.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/dispatcher.h"

namespace tamrix::commands::goals::validators {

inline constexpr size_t kMaxThresholds = 100;

struct GoalCreateInput {
  std::string name;
  std::string type;
  std::string target_type;
  std::string target_value;
  std::string target_display_name;
  std::optional<std::string> sub_target;
  std::optional<std::string> sub_target_display_name;
  int64_t limit_ms = 0;
  std::string period;
  std::optional<std::vector<int32_t>> notify_at;
  std::optional<bool> allow_extensions;
  std::optional<std::vector<int32_t>> active_days;
  std::optional<int64_t> time_window_start;
  std::optional<int64_t> time_window_end;

  static constexpr std::string_view record_name = "GoalCreateInput";
  TAMRIX_FIELDS(GoalCreateInput, name, type, target_type, target_value, target_display_name, sub_target,
                sub_target_display_name, limit_ms, period, notify_at, allow_extensions, active_days, time_window_start,
                time_window_end);
};

// A nullable field of an update: absent keeps the stored value, null clears
// it, a value replaces it.
template <class V>
struct FieldEdit {
  enum class Kind { Keep, Clear, Set } kind = Kind::Keep;
  V value{};

  std::optional<V> applied_to(const std::optional<V>& stored) const {
    switch (kind) {
      case Kind::Set: return value;
      case Kind::Clear: return std::nullopt;
      default: return stored;
    }
  }
};

}  // namespace tamrix::commands::goals::validators

namespace tamrix::lib {

// On the page an edit is its value, which may be left out or null.
template <class V>
struct PageType<commands::goals::validators::FieldEdit<V>> {
  static std::string write(RecordShapes& s) { return page_type<V>(s); }
};
template <class V>
struct ReadsNull<commands::goals::validators::FieldEdit<V>> : std::true_type {};

}  // namespace tamrix::lib

namespace tamrix::commands::goals::validators {

using WindowEdit = FieldEdit<int64_t>;
using TextEdit = FieldEdit<std::string>;

struct GoalUpdateInput {
  std::optional<std::string> name;
  std::optional<int64_t> limit_ms;
  std::optional<bool> enabled;
  std::optional<std::vector<int32_t>> notify_at;
  std::optional<std::string> type;
  std::optional<std::string> period;
  TextEdit sub_target;
  TextEdit sub_target_display_name;
  std::optional<bool> allow_extensions;
  std::optional<std::vector<int32_t>> active_days;
  WindowEdit time_window_start;
  WindowEdit time_window_end;

  static constexpr std::string_view record_name = "GoalUpdateInput";
  TAMRIX_FIELDS(GoalUpdateInput, name, limit_ms, enabled, notify_at, type, period, sub_target | or_default,
                sub_target_display_name | or_default, allow_extensions, active_days, time_window_start | or_default,
                time_window_end | or_default);
};

// Both throw lib::BindError naming `key` and the command. A cleared
// sub-target clears its display name too unless the update sets one.
GoalCreateInput read_goal_create_input(const lib::Args& args, const std::string& key);
GoalUpdateInput read_goal_update_input(const lib::Args& args, const std::string& key);

}  // namespace tamrix::commands::goals::validators

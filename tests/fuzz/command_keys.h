#pragma once
// The arguments each command reads, taken from the commands' declarations,
// with the kind of value each key holds: the generator's only knowledge of a
// command. A key whose kind cannot be told fails the run, so a new argument
// cannot slip past the fuzzing unnoticed.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix::fuzz {

// What a key holds: the JSON type and, for texts, the kind of text the
// command expects, from which plausible values are drawn.
enum class Kind {
  // texts
  Text,
  BundleId,
  AppName,
  Category,
  Productivity,
  Domain,
  Project,
  Date,
  Month,
  GoalType,
  ExportFormat,
  FileName,
  PermissionType,
  SettingKey,
  // numbers and flags
  GoalId,
  SessionId,
  Count,  // a 32-bit count: limit, days
  Flag,
  Weekdays,  // a list of 32-bit weekday numbers
  // records
  GoalInput,
  GoalUpdates,
  PomodoroInput,
  EventOptions,
  AppRows,
  DomainRows,
  AnyValue,  // any JSON (a setting's value)
};

struct KeySpec {
  std::string_view key;
  Kind kind;
  bool required;
};

// Command name -> the keys it reads.
const std::map<std::string_view, std::vector<KeySpec>>& command_keys();

// Arguments whose kind of value the generator cannot tell; empty when every
// declared argument can be drawn.
std::vector<std::string> unknown_argument_kinds();

}  // namespace tamrix::fuzz

#pragma once
// The arguments each command reads, as its handler reads them with
// args.required / args.optional: the generator's only knowledge of a command.
// A registered command without an entry here fails the run, so a new command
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

// Registered commands that have no entry, and entries that name no
// registered command; both empty when the table is honest.
struct KeyTableGaps {
  std::vector<std::string> missing;
  std::vector<std::string> stale;
};
KeyTableGaps key_table_gaps(const std::vector<std::string>& registered);

}  // namespace tamrix::fuzz

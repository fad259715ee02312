#include "command_keys.h"

#include "lib/dispatcher.h"

namespace tamrix::fuzz {
namespace {

using K = Kind;

// Texts and numbers by the key that carries them, so that drawn values look
// like what the command expects.
const std::map<std::string_view, Kind> kByKey = {
    {"bundleId", K::BundleId}, {"appName", K::AppName},       {"name", K::AppName},
    {"category", K::Category}, {"productivityType", K::Productivity}, {"subApp", K::Domain},
    {"domain", K::Domain},     {"query", K::Domain},          {"projectName", K::Project},
    {"date", K::Date},         {"startDate", K::Date},        {"endDate", K::Date},
    {"month", K::Month},       {"goalType", K::GoalType},     {"format", K::ExportFormat},
    {"appPath", K::FileName},  {"defaultFilename", K::FileName}, {"permissionType", K::PermissionType},
    {"key", K::SettingKey},    {"id", K::GoalId},             {"goalId", K::GoalId},
    {"sessionId", K::SessionId}, {"limit", K::Count},         {"days", K::Count},
};

// Other values by their type on the page.
const std::map<std::string_view, Kind> kByType = {
    {"string", K::Text},
    {"number", K::Count},
    {"boolean", K::Flag},
    {"number[]", K::Weekdays},
    {"unknown", K::AnyValue},
    {"GoalCreateInput", K::GoalInput},
    {"GoalUpdateInput", K::GoalUpdates},
    {"PomodoroStartInput", K::PomodoroInput},
    {"EventQueryOptions", K::EventOptions},
    {"AppMapping[]", K::AppRows},
    {"DomainMapping[]", K::DomainRows},
};

struct Table {
  std::map<std::string_view, std::vector<KeySpec>> keys;
  std::vector<std::string> unknown;
};

const Table& table() {
  static const Table made = [] {
    Table t;
    const auto& commands = lib::command_table();
    for (const auto& name : commands.names()) {
      const lib::Command& c = *commands.find(name);
      auto& keys = t.keys[c.name];
      for (const auto& a : c.args) {
        lib::RecordShapes shapes;
        const std::string type = a.type(shapes);
        const auto by_key = kByKey.find(a.key);
        const auto by_type = kByType.find(type);
        const bool text_or_number = type == "string" || type == "number";
        if (by_key != kByKey.end() && text_or_number)
          keys.push_back({a.key, by_key->second, a.required});
        else if (by_type != kByType.end())
          keys.push_back({a.key, by_type->second, a.required});
        else
          t.unknown.push_back(c.name + "." + std::string(a.key) + " (" + type + ")");
      }
    }
    return t;
  }();
  return made;
}

}  // namespace

const std::map<std::string_view, std::vector<KeySpec>>& command_keys() { return table().keys; }

std::vector<std::string> unknown_argument_kinds() { return table().unknown; }

}  // namespace tamrix::fuzz

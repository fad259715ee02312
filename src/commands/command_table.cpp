// The dispatcher's one table, made here: only the commands know them all.
#include "commands/registry.h"
#include "lib/dispatcher.h"

namespace tamrix::lib {
namespace {

// Reports whose work and reply grow with the range asked for: a year of
// them at once would hold every pool thread and many times the memory.
constexpr const char* kHeavyCommands[] = {
    "tracker_get_timeline",
    "tracker_get_context_switch_stats",
    "tracker_get_productivity_score",
    "tracker_get_range_summary",
    "tracker_get_history",
    "tracker_get_stats",
    "tracker_get_all_apps",
    "export_for_llm",
    "export_to_markdown",
    "goals_get_progress_for_dates",
    "goals_get_all_progress_for_dates",
    "goals_get_history",
    "habits_get_all",
    "habits_get_calendar",
    "browser_get_summary",
    "browser_get_top_domains",
    "browser_search_tabs",
    "project_get_top",
};

}  // namespace

const CommandTable& command_table() {
  static const CommandTable table = [] {
    CommandTable t;
    commands::register_all(t);
    for (const char* name : kHeavyCommands) t.make_heavy(name);
    return t;
  }();
  return table;
}

}  // namespace tamrix::lib

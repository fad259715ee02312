#include "commands/export/merge_sessions.h"

#include "support/json.h"
#include "tracking/classification.h"
#include "tracking/extraction.h"

namespace tamrix::commands::export_data {
namespace {

constexpr std::string_view kEmDashSeparator = " \xE2\x80\x94 ";
constexpr std::string_view kWorkingTree = " (Working Tree)";

std::optional<std::string> name_from_title(std::string_view title) {
  if (auto at = title.find(kEmDashSeparator); at != std::string_view::npos) title = title.substr(0, at);
  std::string name = tracking::extraction::trim_white_space(title);
  while (std::string_view(name).ends_with(kWorkingTree)) name.resize(name.size() - kWorkingTree.size());
  name = tracking::extraction::trim_white_space(name);
  if (name.empty()) return std::nullopt;
  return name;
}

std::optional<std::string> name_from_details(const std::optional<std::string>& details) {
  if (!details) return std::nullopt;
  const Json value = Json::parse(*details, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  if (auto it = value.find("fileName"); it != value.end() && it->is_string()) return it->get<std::string>();
  if (auto it = value.find("windowTitle"); it != value.end() && it->is_string())
    return name_from_title(it->get_ref<const std::string&>());
  return std::nullopt;
}

void add_tabs(MergedSessionGroup& group, const SessionExport& s, bool skip_repeats) {
  if (!s.tabs) return;
  for (const auto& tab : *s.tabs) {
    if (skip_repeats && !group.tabs.empty() && group.tabs.back().first == tab.domain) continue;
    group.tabs.emplace_back(tab.domain, tab.title);
  }
}

std::optional<std::string> project_name(const SessionExport& s) {
  if (!s.project) return std::nullopt;
  return s.project->name;
}

}  // namespace

std::optional<std::string> ide_file_name(const SessionExport& session) {
  for (const auto& event : session.events)
    if (auto name = name_from_details(event.details)) return name;
  return std::nullopt;
}

std::vector<MergedSessionGroup> merge_sessions(const std::vector<SessionExport>& sessions) {
  std::vector<MergedSessionGroup> groups;
  for (const auto& s : sessions) {
    const bool ide = tracking::is_ide_app(s.bundle_id);
    const bool browser = tracking::is_browser_app(s.bundle_id);
    const auto file = ide ? ide_file_name(s) : std::nullopt;

    if (!groups.empty()) {
      auto& last = groups.back();
      // The entry is labelled with one category and class: only sessions
      // of those join it.
      const bool joins = last.bundle_id == s.bundle_id && last.category == s.category &&
                         last.productivity == s.productivity && (ide ? project_name(s) == last.project : browser);
      if (joins) {
        last.end_time = s.end_time;
        last.duration_seconds += s.duration_seconds;
        last.keystrokes += s.keystrokes;
        last.clicks += s.clicks;
        ++last.count;
        if (file && (last.files.empty() || last.files.back() != *file)) last.files.push_back(*file);
        if (browser) add_tabs(last, s, true);
        continue;
      }
    }

    MergedSessionGroup group;
    group.app = s.app;
    group.bundle_id = s.bundle_id;
    group.category = s.category;
    group.productivity = s.productivity;
    group.start_time = s.start_time;
    group.end_time = s.end_time;
    group.duration_seconds = s.duration_seconds;
    group.keystrokes = s.keystrokes;
    group.clicks = s.clicks;
    if (ide) {
      group.project = project_name(s);
      if (s.project && s.project->git) group.branch = s.project->git->branch;
      if (file) group.files.push_back(*file);
    }
    if (browser) add_tabs(group, s, false);
    groups.push_back(std::move(group));
  }
  return groups;
}

}  // namespace tamrix::commands::export_data

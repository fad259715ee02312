#include "commands/tracker/range_merge.h"

#include <algorithm>
#include <unordered_map>

#include "tracking/classification.h"

namespace tamrix::commands::tracker {
namespace {

using helpers::AppSummary;
using helpers::DomainSummary;
using helpers::ProjectSummary;

// Entries keyed by text, kept in the order first met.
template <typename T>
class Table {
 public:
  // The stored entry, and whether it was just added (made by `make`).
  template <class Make>
  std::pair<T*, bool> add(const std::string& key, Make make) {
    auto [it, added] = index_.try_emplace(key, entries_.size());
    if (added) entries_.push_back(make());
    return {&entries_[it->second], added};
  }
  std::vector<T>& entries() { return entries_; }

 private:
  std::unordered_map<std::string, size_t> index_;
  std::vector<T> entries_;
};

// `key` reused from entry to entry.
const std::string& pair_key(std::string& key, const std::string& bundle_id, const std::string& name) {
  key.assign(bundle_id).push_back('\n');
  key.append(name);
  return key;
}

}  // namespace

helpers::DailySummary merge_daily_summaries(std::vector<helpers::DailySummary>&& days, const std::string& start_date) {
  if (days.size() == 1) return std::move(days.front());
  helpers::DailySummary range;
  range.date = start_date;

  Table<AppSummary> apps;
  Table<std::pair<std::string, DomainSummary>> domains;    // owner bundle id, entry
  Table<std::pair<std::string, ProjectSummary>> projects;  // owner bundle id, entry
  // Each application's sessions of every day, so its list is made once.
  std::unordered_map<std::string_view, size_t> session_counts;
  for (const auto& day : days)
    for (const auto& app : day.apps) session_counts[app.bundle_id] += app.sessions.size();
  std::string key;
  for (auto& day : days) {
    for (auto& app : day.apps) {
      for (auto& d : app.domains) {
        auto [stored, added] = domains.add(pair_key(key, app.bundle_id, d.domain), [&] {
          return std::pair{app.bundle_id, std::move(d)};
        });
        if (!added) {
          stored->second.total_duration_ms += d.total_duration_ms;
          stored->second.visit_count += d.visit_count;
        }
      }
      for (auto& p : app.projects) {
        auto [stored, added] = projects.add(pair_key(key, app.bundle_id, p.project_name), [&] {
          return std::pair{app.bundle_id, std::move(p)};
        });
        if (!added) {
          stored->second.total_duration_ms += p.total_duration_ms;
          stored->second.session_count += p.session_count;
        }
      }
      auto [stored, added] = apps.add(app.bundle_id, [] { return AppSummary{}; });
      if (added) {
        stored->app_name = app.app_name;
        stored->bundle_id = app.bundle_id;
        stored->category = app.category;
        stored->productivity_type = app.productivity_type;
        stored->is_browser = tracking::is_browser_app(app.bundle_id);
        stored->is_ide = tracking::is_ide_app(app.bundle_id);
        stored->sessions.reserve(session_counts[app.bundle_id]);
      }
      stored->active_duration_ms += app.active_duration_ms;
      stored->total_duration_ms += app.total_duration_ms;
      stored->idle_duration_ms += app.idle_duration_ms;
      stored->keystroke_count += app.keystroke_count;
      stored->click_count += app.click_count;
      stored->scroll_count += app.scroll_count;
      stored->sessions.insert(stored->sessions.end(), std::make_move_iterator(app.sessions.begin()),
                              std::make_move_iterator(app.sessions.end()));
    }
    range.total_active_duration_ms += day.total_active_duration_ms;
    range.total_keystrokes += day.total_keystrokes;
    range.total_clicks += day.total_clicks;
    range.total_scrolls += day.total_scrolls;
  }

  std::unordered_map<std::string, AppSummary*> owners;
  for (auto& app : apps.entries()) owners.emplace(app.bundle_id, &app);
  for (auto& [owner, d] : domains.entries()) owners.at(owner)->domains.push_back(std::move(d));
  for (auto& [owner, p] : projects.entries()) owners.at(owner)->projects.push_back(std::move(p));

  range.apps = std::move(apps.entries());
  for (auto& app : range.apps) {
    std::stable_sort(app.domains.begin(), app.domains.end(), [](const DomainSummary& a, const DomainSummary& b) {
      return a.total_duration_ms > b.total_duration_ms;
    });
    std::stable_sort(app.projects.begin(), app.projects.end(), [](const ProjectSummary& a, const ProjectSummary& b) {
      return a.total_duration_ms > b.total_duration_ms;
    });
  }
  std::stable_sort(range.apps.begin(), range.apps.end(), [](const AppSummary& a, const AppSummary& b) {
    return a.active_duration_ms > b.active_duration_ms;
  });
  return range;
}

}  // namespace tamrix::commands::tracker

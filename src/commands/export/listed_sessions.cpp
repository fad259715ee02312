#include "commands/export/listed_sessions.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace tamrix::commands::export_data {

void hand_over_events(std::vector<SessionExport>& listed, std::vector<SessionExport> left_out) {
  std::unordered_map<std::string, std::vector<SessionExport*>> by_app;
  for (auto& s : listed) by_app[s.bundle_id].push_back(&s);

  std::vector<SessionExport*> received;
  for (auto& row : left_out) {
    auto app = by_app.find(row.bundle_id);
    if (app == by_app.end()) continue;
    const auto& rows = app->second;
    for (auto& event : row.events) {
      const auto later = std::upper_bound(rows.begin(), rows.end(), event.timestamp,
                                          [](int64_t at, const SessionExport* s) { return at < s->start_time; });
      SessionExport* target = nullptr;
      if (later != rows.begin() && (*std::prev(later))->end_time >= event.timestamp) target = *std::prev(later);
      else if (later != rows.end() && (*later)->start_time <= row.end_time) target = *later;
      if (!target) continue;
      if (event.type == "keystroke") target->keystrokes += event.count;
      else if (event.type == "mouse_click") target->clicks += event.count;
      target->events.push_back(std::move(event));
      received.push_back(target);
    }
  }
  std::sort(received.begin(), received.end());
  received.erase(std::unique(received.begin(), received.end()), received.end());
  for (auto* s : received)
    std::stable_sort(s->events.begin(), s->events.end(),
                     [](const EventExport& a, const EventExport& b) { return a.timestamp < b.timestamp; });
}

}  // namespace tamrix::commands::export_data

#include "commands/tracker/summary_fold.h"

#include <algorithm>

#include "tracking/classification.h"
#include "types/defaults/category.h"

namespace tamrix::commands::tracker {
namespace {

namespace defaults = types::defaults;
using helpers::AppSummary;
using helpers::DailySummary;

template <typename List>
List take(std::unordered_map<std::string, List>& lists, const std::string& k) {
  auto it = lists.find(k);
  return it == lists.end() ? List{} : std::move(it->second);
}

}  // namespace

std::string summary_key(const std::string& date, const std::string& bundle_id) {
  std::string k;
  k.reserve(date.size() + 1 + bundle_id.size());
  k.append(date).push_back('\n');
  k.append(bundle_id);
  return k;
}

std::string default_class_text(const std::string& category) {
  return std::string(defaults::productivity_name(
      defaults::category_default_productivity(defaults::category_from_name(category))));
}

std::vector<DailySummary> fold_daily_summaries(std::vector<SummaryDay> days, SummaryParts parts,
                                             const DefaultCategory& default_category) {
  std::vector<DailySummary> out;
  out.reserve(days.size());
  for (auto& day : days) {
    DailySummary summary;
    summary.date = day.date;
    for (auto& app : day.apps) {
      const std::string k = summary_key(day.date, app.bundle_id);
      if (auto c = parts.counts.find(k); c != parts.counts.end()) {
        app.keystroke_count = c->second.keystrokes;
        app.click_count = c->second.clicks;
        app.scroll_count = c->second.scrolls;
      }
      for (auto& s : app.sessions) {
        app.active_duration_ms += s.duration_ms;
        std::sort(s.idle_periods.begin(), s.idle_periods.end(),
                [](const helpers::IdlePeriod& a, const helpers::IdlePeriod& b) { return a.start_time < b.start_time; });
        for (const auto& p : s.idle_periods) app.idle_duration_ms += p.duration_ms;
      }
      app.total_duration_ms = app.active_duration_ms;
      if (auto o = parts.overrides.find(app.bundle_id); o != parts.overrides.end()) {
        app.category = o->second.category;
        app.productivity_type = o->second.productivity ? *o->second.productivity : default_class_text(*app.category);
      } else {
        app.category = default_category(app.bundle_id);
        app.productivity_type = default_class_text(*app.category);
      }
      app.domains = take(parts.domains, k);
      app.projects = take(parts.projects, k);
      app.is_browser = tracking::is_browser_app(app.bundle_id);
      app.is_ide = tracking::is_ide_app(app.bundle_id);

      summary.total_keystrokes += app.keystroke_count;
      summary.total_clicks += app.click_count;
      summary.total_scrolls += app.scroll_count;
      // A browser's or IDE's day counts its domains or projects only.
      int64_t counted = app.active_duration_ms;
      if (!app.domains.empty()) {
        counted = 0;
        for (const auto& d : app.domains) counted += d.total_duration_ms;
      } else if (!app.projects.empty()) {
        counted = 0;
        for (const auto& p : app.projects) counted += p.total_duration_ms;
      }
      summary.total_active_duration_ms += counted;
    }
    summary.apps = std::move(day.apps);
    std::stable_sort(summary.apps.begin(), summary.apps.end(), [](const AppSummary& a, const AppSummary& b) {
      return a.active_duration_ms > b.active_duration_ms;
    });
    out.push_back(std::move(summary));
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const DailySummary& a, const DailySummary& b) { return a.date > b.date; });
  return out;
}

}  // namespace tamrix::commands::tracker

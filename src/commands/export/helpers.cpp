#include "commands/export/helpers.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

namespace tamrix::commands::export_data {

void ProductivityBreakdown::add(const ProductivityBreakdown& other) {
  productive_seconds += other.productive_seconds;
  neutral_seconds += other.neutral_seconds;
  distracting_seconds += other.distracting_seconds;
  unlabeled_seconds += other.unlabeled_seconds;
}

std::vector<TopApp> rank_top_apps(const std::unordered_map<std::string, int64_t>& seconds_by_name) {
  std::vector<TopApp> ranked;
  ranked.reserve(seconds_by_name.size());
  for (const auto& [name, seconds] : seconds_by_name) ranked.push_back({name, seconds});
  const auto larger = [](const TopApp& a, const TopApp& b) {
    return a.duration_seconds != b.duration_seconds ? a.duration_seconds > b.duration_seconds : a.name < b.name;
  };
  const size_t kept = std::min(ranked.size(), EXPORT_TOP_APPS_LIMIT);
  std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(kept), ranked.end(), larger);
  ranked.resize(kept);
  return ranked;
}

std::string rfc3339_utc(int64_t seconds, int32_t nanos) {
  using namespace std::chrono;
  const sys_days day = floor<days>(sys_seconds{std::chrono::seconds{seconds}});
  const year_month_day date{day};
  const hh_mm_ss time{std::chrono::seconds{seconds} - day.time_since_epoch()};
  std::string fraction;
  if (nanos % 1'000'000 == 0) {
    if (nanos != 0) fraction = fmt::format(".{:03}", nanos / 1'000'000);
  } else if (nanos % 1000 == 0) {
    fraction = fmt::format(".{:06}", nanos / 1000);
  } else {
    fraction = fmt::format(".{:09}", nanos);
  }
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}{}+00:00", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), time.hours().count(),
                     time.minutes().count(), time.seconds().count(), fraction);
}

size_t projected_text_size(size_t written, size_t days, size_t total_days) {
  return days == 0 ? written : written / days * std::max(total_days, days);
}

void reserve_for_days(std::string& text, size_t days, size_t total_days) {
  const size_t projected = projected_text_size(text.size(), days, total_days) + 64 * 1024;
  if (text.capacity() < projected) text.reserve(projected * 2);
}

shell::FileFilter save_filter_for(std::string_view default_filename) {
  if (default_filename.ends_with(".md")) return {"Markdown", {"md"}};
  return {"JSON", {"json"}};
}

}  // namespace tamrix::commands::export_data

#pragma once
// The fold of the daily summaries: each date's applications, as their
// session rows left them, and what the other statements found for them, into
// the days' records. No SQL: the builder (summary_builder.h) reads the rows.
//
//   - an application's active (and total) time is the sum of its sessions'
//     durations, its idle time that of their idle periods, which are put in
//     start order;
//   - its input counts are those of its date and identifier, its category and
//     class its own override's (a class left empty: the category's default),
//     else its default category's and that category's class;
//   - its domains and projects are those of its date and identifier;
//   - a day's active time counts a browser's domains or an IDE's projects in
//     place of its sessions when it has any; its input totals add every
//     application's;
//   - applications come largest active time first (ties keep the order met),
//     days latest first.
//
//   2025-03-01 Code (sessions 60 s + 30 s, project "api" 80 s), Notes (10 s)
//     -> Code active 90 s, Notes 10 s, the day's active time 80 + 10 s
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "commands/helpers/summary_records.h"

namespace tamrix::commands::tracker {

struct SummaryDay {
  std::string date;
  std::vector<helpers::AppSummary> apps;  // in the order met
};

struct InputCounts {
  int64_t keystrokes = 0, clicks = 0, scrolls = 0;
};

struct CategoryOverride {
  std::string category;
  std::optional<std::string> productivity;
};

// What the statements beside the sessions found: by summary_key(date,
// identifier), the overrides by identifier alone.
struct SummaryParts {
  std::unordered_map<std::string, InputCounts> counts;
  std::unordered_map<std::string, std::vector<helpers::DomainSummary>> domains;
  std::unordered_map<std::string, std::vector<helpers::ProjectSummary>> projects;
  std::unordered_map<std::string, CategoryOverride> overrides;
};

std::string summary_key(const std::string& date, const std::string& bundle_id);

// The class a category has by default ("productive", "neutral", …).
std::string default_class_text(const std::string& category);

// The default category of an application met without an override.
using DefaultCategory = std::function<const std::string&(const std::string& bundle_id)>;

std::vector<helpers::DailySummary> fold_daily_summaries(std::vector<SummaryDay> days, SummaryParts parts,
                                                        const DefaultCategory& default_category);

}  // namespace tamrix::commands::tracker

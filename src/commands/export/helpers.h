#pragma once
// Small pieces the export's builder, day processing and commands share.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "commands/export/model.h"
#include "shell/shell.h"

namespace tamrix::commands::export_data {

// Application name → seconds, ranked largest first and cut to
// EXPORT_TOP_APPS_LIMIT; equal totals go by name so the order is stable.
std::vector<TopApp> rank_top_apps(const std::unordered_map<std::string, int64_t>& seconds_by_name);

// RFC 3339 in UTC with the offset written "+00:00", never "Z"; the fraction
// has no digits for whole seconds, else 3, 6 or 9 as the value needs:
//   (1709985600, 0)         → "2024-03-09T12:00:00+00:00"
//   (1709985600, 250000000) → "2024-03-09T12:00:00.250+00:00"
std::string rfc3339_utc(int64_t seconds, int32_t nanos);

// The size of a text written a day at a time, projected from the `days`
// written so far to the whole range.
size_t projected_text_size(size_t written, size_t days, size_t total_days);
// Room for the whole text once a day is written, given generously: unused
// capacity is never touched, while each regrowth of a large text copies it
// into fresh memory.
void reserve_for_days(std::string& text, size_t days, size_t total_days);

// The save panel's one filter: "Markdown" (md) for a name whose last three
// bytes are ".md", else "JSON" (json). Case-sensitive.
shell::FileFilter save_filter_for(std::string_view default_filename);

}  // namespace tamrix::commands::export_data

#pragma once
// The JSON document for language-model tools: the export model pretty-printed
// (two blanks per level, ": " after keys, "[]" and "{}" for empty ones, no
// line break at the end), members in the records' order:
//   {"meta": {exportedAt, dateRange {start, end}, format},
//    "summary": {totalDays, …, productivity, topApps},
//    "days": [{date, summary {…}, sessions […], idleGaps […]}, …]}
// Strings are UTF-8 as they are; only the quote, the backslash and control
// characters are escaped. Holds no goal or pomodoro data.
#include <string>

#include "commands/export/model.h"

namespace tamrix::commands::export_data {

// Equal to the pretty text of support::to_json(data), written one day at a
// time so that a year's export never holds the whole document as a tree.
std::string render_json_document(const ExportData& data);

}  // namespace tamrix::commands::export_data

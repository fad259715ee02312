#pragma once
// The JSON document for language-model tools: the export model pretty-printed
// (two blanks per level, ": " after keys, "[]" and "{}" for empty ones, no
// line break at the end), members in the records' order:
//   {"meta": {exportedAt, dateRange {start, end}, format},
//    "summary": {totalDays, …, productivity, topApps},
//    "days": [{date, summary {…}, sessions […], idleGaps […]}, …]}
// Strings are UTF-8 as they are; only the quote, the backslash and control
// characters are escaped. Holds no goal or pomodoro data.
#include <cstddef>
#include <string>

#include "commands/export/model.h"

namespace tamrix::commands::export_data {

// Equal to the pretty text of support::to_json(data), written straight into
// one text with no tree on the way.
std::string render_json_document(const ExportData& data);

// render_json_document's text written a day at a time as the days are read:
// as it is (for a file), or quoted as the JSON text of one string (for
// export_for_llm's reply, so that the page gets it with no second copy). The
// days come first; the head, which sums them, is set in front at the end,
// inside room the text already has.
class StreamedJsonDocument {
 public:
  enum class Form { Plain, Quoted };
  StreamedJsonDocument(size_t total_days, Form form) : total_days_(total_days), form_(form) {}
  void add_day(const DayExport& day);
  // Bytes written so far, and the whole text's size projected from them.
  size_t size() const { return body_.size(); }
  size_t projected_size() const;
  // The whole text; `data` holds the meta and summary (its days are not read).
  std::string finish(const ExportData& data);

 private:
  template <class Sink>
  void write_day_on(Sink sink, const DayExport& day);

  size_t total_days_;
  Form form_;
  size_t days_ = 0;
  std::string body_;
};

}  // namespace tamrix::commands::export_data

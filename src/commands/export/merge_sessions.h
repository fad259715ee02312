#pragma once
// The Markdown report's session list: consecutive sessions folded into one
// entry where they are one piece of work.
//
// A session joins the entry before it when both have the same bundle id, the
// same category and the same productivity class (the entry is labelled with
// them), and
//   - it is an IDE session of the same project (both without one counts), or
//   - it is a browser session (not an IDE).
// Other applications never fold: two sessions of one editor stay two.
// Session types play no part, so a browser's "app" row and the tab rows after
// it fold into one entry whose seconds add up all of them.
//
//   IDE, project X, files a, a, b      → one entry, files a → b, count 3
//   browser app row, tabs A, B, A, A   → one entry, tabs A, B, A
//   tabs github.com, reddit.com        → two entries when their classes differ
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/export/model.h"

namespace tamrix::commands::export_data {

struct MergedSessionGroup {
  std::string app;
  std::string bundle_id;
  std::string category;
  std::string productivity;
  std::vector<std::string> files;                         // IDE file names, never one twice in a row
  std::vector<std::pair<std::string, std::string>> tabs;  // (domain, title)
  std::optional<std::string> project;
  std::optional<std::string> branch;
  int64_t start_time = 0;
  int64_t end_time = 0;
  int64_t duration_seconds = 0;
  int64_t keystrokes = 0;
  int64_t clicks = 0;
  int32_t count = 1;
};

std::vector<MergedSessionGroup> merge_sessions(const std::vector<SessionExport>& sessions);

// The file an IDE session shows: from the first event whose details are a
// JSON object with a string "fileName" (taken as it is, even empty), or with
// a string "windowTitle" that gives a non-empty name: the part before the
// first " — ", trimmed, with every trailing " (Working Tree)" removed.
//   "notes.txt (Working Tree) — proj" → "notes.txt";  " — proj" → next event
std::optional<std::string> ide_file_name(const SessionExport& session);

}  // namespace tamrix::commands::export_data

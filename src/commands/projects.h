#pragma once
// The project reports: project_get_sessions, project_get_top,
// project_get_for_date, project_get_today and project_get_current. Projects
// are the "project" rows capture keeps while an IDE is in front; the reports
// only read them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/helpers/summary_records.h"
#include "database/pool.h"
#include "support/record.h"

namespace tamrix::commands {

struct CurrentProject {
  std::string project_name;
  std::string bundle_id;
  std::string ide_name;

  static constexpr std::string_view record_name = "CurrentProject";
  TAMRIX_FIELDS(CurrentProject, project_name, bundle_id, ide_name);
};

// Its statement: ?1 the date, then the bundle identifier when `by_bundle`,
// then the limit.
const std::string& project_summaries_sql(bool by_bundle);

// One entry per project (and IDE) of the date, largest total first, with the
// folder and repository of its latest session and the user's override for
// exactly that project (no default in its place). A negative limit is none.
std::vector<helpers::ProjectSummary> query_project_summaries(database::Pool& pool, const std::string& date,
                                                             const std::optional<std::string>& bundle_id,
                                                             int32_t limit = 20);

// The project an IDE's window title names, by the IDE's own title form
// (" — " is space, em dash, space):
//   Xcode          "App — File.swift"          -> "App" (text before the first)
//   VS Code/Cursor "main.rs — tamrix"          -> "tamrix" (text after the last)
//   any other IDE  "[api] ~/src/api/main.go"   -> "api"
// A title without its separator is the project name unchanged; no title at
// all gives the IDE's own name.
std::string project_name_from_title(const std::string& bundle_id, const std::string& ide_name,
                                    const std::optional<std::string>& window_title);

}  // namespace tamrix::commands

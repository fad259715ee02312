#pragma once
// One "project" session per project worked on in an IDE: kept while the
// project name in the title stays, replaced (after discovery) when it
// changes. Held in AppState behind its own lock; only the focus observer
// thread uses it, under the write lock, git runs included.
//
// Database failures are logged and swallowed; a missing pooled connection
// escapes as DbError and abandons the caller's event.
#include <cstdint>
#include <optional>
#include <string>

#include "database/pool.h"

namespace tamrix::services::project_tracker {

struct ProjectTracker {
  std::optional<int64_t> session_id;  // open "project" row; absent when none or its insert failed
  std::optional<int64_t> session_start;
  std::optional<std::string> bundle_id;
  std::optional<std::string> app_name;
  std::optional<std::string> project_name;
};

// Answers the open project row after the call.
std::optional<int64_t> handle_project_change(ProjectTracker& tracker, database::Pool& pool,
                                             const std::string& bundle_id, const std::string& app_name,
                                             const std::string& project_name, const std::string& window_title);

// Closes the IDE's unclosed project rows, then inserts the new one with its
// discovered folder, repository and branch.
std::optional<int64_t> record_project_session(database::Pool& pool, const std::string& app_name,
                                              const std::string& bundle_id, const std::string& project_name,
                                              const std::string& window_title);

// Forgets everything without writing (the row was closed with the app session).
void clear_project_tracker(ProjectTracker& tracker);

}  // namespace tamrix::services::project_tracker

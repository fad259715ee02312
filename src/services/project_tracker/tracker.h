#pragma once
// One "project" session per project worked on in an IDE: kept while the
// project name in the title stays, replaced (after discovery) when it
// changes. Part of capture's open sessions (open_sessions.h), under their
// lock. Discovery runs git, so the caller runs it before taking the lock.
//
// Closing one project's row and opening the next is one change, at the
// moment `at_ms` (0: now), kept like the app sessions' (sessions.h).
#include <cstdint>
#include <optional>
#include <string>

#include "database/change_queue.h"
#include "tracking/project_discovery.h"

namespace tamrix::services::project_tracker {

struct ProjectTracker {
  std::optional<int64_t> session_id;  // open "project" row; absent when none
  std::optional<int64_t> session_start;
  std::optional<std::string> bundle_id;
  std::optional<std::string> app_name;
  std::optional<std::string> project_name;
};

// Whether `project_name` would start a new session, so that discovery is due.
bool starts_new_session(const ProjectTracker& tracker, const std::string& project_name);

struct ProjectFocus {
  std::string bundle_id, app_name, project_name, window_title;
};

// Keeps the open session for the same project. Otherwise closes it and
// opens the new row with what discovery found. Other project rows are left
// as they are: every row is closed by the tracker that held it, and one
// closed the moment it opened looks no different from an open one. The
// caller reads session_id afterwards.
void handle_project_change(ProjectTracker& tracker, database::ChangeQueue& queue, const ProjectFocus& focus,
                           const tracking::ProjectInfo& discovered, int64_t at_ms = 0);

// Closes the open project row at `at_ms` (0: now) and forgets everything, so that a
// return to the IDE starts a new session even for the same project.
void end_project_session(ProjectTracker& tracker, database::ChangeQueue& queue, int64_t at_ms = 0);

// Forgets everything without writing (the row was closed with the app
// session, or the tracked data was cleared).
void clear_project_tracker(ProjectTracker& tracker);

}  // namespace tamrix::services::project_tracker

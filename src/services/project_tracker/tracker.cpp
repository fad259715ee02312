#include "services/project_tracker/tracker.h"

#include "services/activity_tracker/sessions.h"
#include "support/debug_format.h"
#include "support/json.h"
#include "support/log.h"
#include "tracking/sub_app_context.h"

namespace tamrix::services::project_tracker {
namespace {

constexpr std::string_view kLifecycle = "tamrix_lib::services::project_tracker::lifecycle";
constexpr std::string_view kSessions = "tamrix_lib::tracking::sessions";

std::optional<database::OpenRow> open_project(const ProjectTracker& tracker) {
  return database::open_row(tracker.session_id, tracker.session_start);
}

// The new project row.
database::Statement project_row(int64_t id, const ProjectFocus& f, const tracking::ProjectInfo& info, int64_t now) {
  log::debug(kSessions, "Project session: {} path={} repo={} branch={}", f.project_name,
             support::debug_optional(info.project_path), support::debug_optional(info.git_repo),
             support::debug_optional(info.git_branch));
  const Json context = support::to_json(
      tracking::ProjectRowContext{info.git_branch, info.git_repo, f.app_name, info.project_path, f.window_title});
  auto insert = activity_tracker::insert_sub_app_session(id, "project", f.app_name, f.bundle_id, now, f.project_name,
                                                         context);
  insert.failure = "Failed to record project session: ";
  log::debug(kSessions, "Recorded project session {} : {} in {} (repo: {}, branch: {})", id, f.project_name,
             f.app_name, support::debug_optional(info.git_repo), support::debug_optional(info.git_branch));
  return insert;
}

}  // namespace

bool starts_new_session(const ProjectTracker& tracker, const std::string& project_name) {
  return tracker.project_name != project_name;
}

void handle_project_change(ProjectTracker& tracker, database::ChangeQueue& queue, const ProjectFocus& focus,
                           const tracking::ProjectInfo& discovered, int64_t at_ms) {
  const int64_t now = activity_tracker::moment_of(at_ms, tracker.session_start);
  tracker.bundle_id = focus.bundle_id;
  tracker.app_name = focus.app_name;
  if (!starts_new_session(tracker, focus.project_name)) return;

  auto change = activity_tracker::sub_app_change(open_project(tracker), now, kLifecycle, "project");
  const int64_t id = queue.next_id("app_sessions");
  change.opens = id;
  change.statements.push_back(project_row(id, focus, discovered, now));
  queue.keep(std::move(change));
  tracker.project_name = focus.project_name;
  tracker.session_start = now;
  tracker.session_id = id;
  log::info(kLifecycle, "Project changed: {} - started new session (id: Some({}))", focus.project_name, id);
}

void end_project_session(ProjectTracker& tracker, database::ChangeQueue& queue, int64_t at_ms) {
  if (const auto open = open_project(tracker))
    queue.keep(activity_tracker::sub_app_change(open, activity_tracker::moment_of(at_ms, open->start), kLifecycle,
                                                "project"));
  clear_project_tracker(tracker);
}

void clear_project_tracker(ProjectTracker& tracker) { tracker = ProjectTracker{}; }

}  // namespace tamrix::services::project_tracker

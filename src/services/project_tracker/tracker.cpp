#include "services/project_tracker/tracker.h"

#include "database/change.h"
#include "database/change_queue.h"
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

// Inside a change: closes the open project row at `end`.
void close_open_project(database::Connection& conn, const std::optional<database::OpenRow>& open, int64_t end) {
  if (open) activity_tracker::close_sub_app_row(conn, open->id, open->start, end, kLifecycle, "project");
}

// Inside a change: the new project row.
int64_t record_project_session(database::Connection& conn, std::optional<int64_t> id, const ProjectFocus& f,
                               const tracking::ProjectInfo& info, int64_t now) {
  log::debug(kSessions, "Project session: {} path={} repo={} branch={}", f.project_name,
             support::debug_optional(info.project_path), support::debug_optional(info.git_repo),
             support::debug_optional(info.git_branch));
  const Json context = support::to_json(
      tracking::ProjectRowContext{info.git_branch, info.git_repo, f.app_name, info.project_path, f.window_title});

  const int64_t row = database::step(kSessions, "Failed to record project session: ", [&] {
    return activity_tracker::insert_sub_app_session(conn, id, "project", f.app_name, f.bundle_id, now, f.project_name,
                                                    context);
  });
  log::debug(kSessions, "Recorded project session {} : {} in {} (repo: {}, branch: {})", row, f.project_name,
             f.app_name, support::debug_optional(info.git_repo), support::debug_optional(info.git_branch));
  return row;
}

}  // namespace

bool starts_new_session(const ProjectTracker& tracker, const std::string& project_name) {
  return tracker.project_name != project_name;
}

bool handle_project_change(ProjectTracker& tracker, database::Pool& pool, const ProjectFocus& focus,
                           const tracking::ProjectInfo& discovered, int64_t at_ms) {
  const int64_t now = activity_tracker::moment_of(at_ms, tracker.session_start);
  tracker.bundle_id = focus.bundle_id;
  tracker.app_name = focus.app_name;
  if (!starts_new_session(tracker, focus.project_name)) return true;

  const auto open = open_project(tracker);
  auto change = database::closing_change(open, now);
  change.opens_row = true;
  change.write = [open, focus, discovered, now](database::Connection& conn, std::optional<int64_t> row) {
    close_open_project(conn, open, now);
    return record_project_session(conn, row, focus, discovered, now);
  };
  const auto kept = database::session_changes(pool).keep(kLifecycle, std::move(change));
  if (!kept) return false;
  const int64_t id = *kept.row_id;
  tracker.project_name = focus.project_name;
  tracker.session_start = now;
  tracker.session_id = id;
  log::info(kLifecycle, "Project changed: {} - started new session (id: Some({}))", focus.project_name, id);
  return true;
}

bool end_project_session(ProjectTracker& tracker, database::Pool& pool, int64_t at_ms) {
  const auto open = open_project(tracker);
  const int64_t at = open ? activity_tracker::moment_of(at_ms, open->start) : 0;
  if (!database::keep_closing(pool, kLifecycle, open, at, close_open_project)) return false;
  clear_project_tracker(tracker);
  return true;
}

void clear_project_tracker(ProjectTracker& tracker) { tracker = ProjectTracker{}; }

}  // namespace tamrix::services::project_tracker

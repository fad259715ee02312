#include "services/project_tracker/tracker.h"

#include "database/change.h"
#include "services/activity_tracker/sessions.h"
#include "support/clock.h"
#include "support/dates.h"
#include "support/debug_format.h"
#include "support/json.h"
#include "support/log.h"

namespace tamrix::services::project_tracker {
namespace {

constexpr std::string_view kLifecycle = "tamrix_lib::services::project_tracker::lifecycle";
constexpr std::string_view kSessions = "tamrix_lib::tracking::sessions";

Json optional_json(const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); }

// Inside a change: closes the open project row at `end`.
void close_open_project(database::Connection& conn, const ProjectTracker& tracker, int64_t end) {
  if (tracker.session_id && tracker.session_start)
    activity_tracker::close_sub_app_row(conn, *tracker.session_id, *tracker.session_start, end, kLifecycle,
                                        "project");
}

// Inside a change: the new project row.
int64_t record_project_session(database::Connection& conn, const ProjectFocus& f, const tracking::ProjectInfo& info,
                               int64_t now) {
  log::debug(kSessions, "Project session: {} path={} repo={} branch={}", f.project_name,
             support::debug_optional(info.project_path), support::debug_optional(info.git_repo),
             support::debug_optional(info.git_branch));
  Json context = Json::object();
  context["gitBranch"] = optional_json(info.git_branch);
  context["gitRepo"] = optional_json(info.git_repo);
  context["ideName"] = f.app_name;
  context["projectPath"] = optional_json(info.project_path);
  context["windowTitle"] = f.window_title;

  const int64_t id = database::step(kSessions, "Failed to record project session: ", [&] {
    return activity_tracker::insert_sub_app_session(conn, "project", f.app_name, f.bundle_id, now,
                                                    support::local_date_string(now), f.project_name, context);
  });
  log::debug(kSessions, "Recorded project session {} : {} in {} (repo: {}, branch: {})", id, f.project_name,
             f.app_name, support::debug_optional(info.git_repo), support::debug_optional(info.git_branch));
  return id;
}

}  // namespace

bool starts_new_session(const ProjectTracker& tracker, const std::string& project_name) {
  return tracker.project_name != project_name;
}

bool handle_project_change(ProjectTracker& tracker, database::Pool& pool, const ProjectFocus& focus,
                           const tracking::ProjectInfo& discovered) {
  const int64_t now = support::clock().now_ms();
  tracker.bundle_id = focus.bundle_id;
  tracker.app_name = focus.app_name;
  if (!starts_new_session(tracker, focus.project_name)) return true;

  int64_t id = 0;
  if (!database::write_change(pool, kLifecycle, [&](database::Connection& conn) {
        close_open_project(conn, tracker, now);
        id = record_project_session(conn, focus, discovered, now);
      }))
    return false;
  tracker.project_name = focus.project_name;
  tracker.session_start = now;
  tracker.session_id = id;
  log::info(kLifecycle, "Project changed: {} - started new session (id: Some({}))", focus.project_name, id);
  return true;
}

bool end_project_session(ProjectTracker& tracker, database::Pool& pool) {
  const int64_t now = support::clock().now_ms();
  if (tracker.session_id &&
      !database::write_change(pool, kLifecycle,
                              [&](database::Connection& conn) { close_open_project(conn, tracker, now); }))
    return false;
  clear_project_tracker(tracker);
  return true;
}

void clear_project_tracker(ProjectTracker& tracker) { tracker = ProjectTracker{}; }

}  // namespace tamrix::services::project_tracker

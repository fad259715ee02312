#include "services/project_tracker/tracker.h"

#include "services/activity_tracker/sessions.h"
#include "support/clock.h"
#include "support/dates.h"
#include "support/debug_format.h"
#include "support/json.h"
#include "support/log.h"
#include "tracking/project_discovery.h"

namespace tamrix::services::project_tracker {
namespace {

constexpr std::string_view kLifecycle = "tamrix_lib::services::project_tracker::lifecycle";
constexpr std::string_view kSessions = "tamrix_lib::tracking::sessions";

Json optional_json(const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); }

}  // namespace

std::optional<int64_t> handle_project_change(ProjectTracker& tracker, database::Pool& pool,
                                             const std::string& bundle_id, const std::string& app_name,
                                             const std::string& project_name, const std::string& window_title) {
  const int64_t now = support::clock().now_ms();
  tracker.bundle_id = bundle_id;
  tracker.app_name = app_name;
  if (tracker.project_name == project_name) return tracker.session_id;

  if (tracker.session_id && tracker.session_start) {
    const int64_t now2 = support::clock().now_ms();
    const int64_t duration = now2 - *tracker.session_start;
    auto conn = pool.get_connection();
    try {
      activity_tracker::close_session_row(*conn, *tracker.session_id, now2, duration);
    } catch (const std::exception& e) {
      log::error(kLifecycle, "Failed to end project session: {}", e.what());
    }
    log::debug(kLifecycle, "Ended project session {} (duration: {}ms)", *tracker.session_id, duration);
  }

  // Set before the insert so that a failed insert does not retry on every
  // event of the same project.
  tracker.project_name = project_name;
  tracker.session_start = now;
  tracker.session_id.reset();
  tracker.session_id = record_project_session(pool, app_name, bundle_id, project_name, window_title);
  log::info(kLifecycle, "Project changed: {} - started new session (id: {})", project_name,
            support::debug_optional(tracker.session_id));
  return tracker.session_id;
}

std::optional<int64_t> record_project_session(database::Pool& pool, const std::string& app_name,
                                              const std::string& bundle_id, const std::string& project_name,
                                              const std::string& window_title) {
  const int64_t now = support::clock().now_ms();
  const std::string date = support::local_date_string(now);
  const auto info = tracking::discover_project(project_name);
  log::debug(kSessions, "Project session: {} path={} repo={} branch={}", project_name,
             support::debug_optional(info.project_path), support::debug_optional(info.git_repo),
             support::debug_optional(info.git_branch));

  Json context = Json::object();
  context["gitBranch"] = optional_json(info.git_branch);
  context["gitRepo"] = optional_json(info.git_repo);
  context["ideName"] = app_name;
  context["projectPath"] = optional_json(info.project_path);
  context["windowTitle"] = window_title;

  auto conn = pool.get_connection();
  try {
    auto& close = conn->cached(
        "UPDATE app_sessions SET end_time = ?1, duration_ms = ?1 - start_time "
        "WHERE bundle_id = ?2 AND session_type = 'project' AND duration_ms = 0");
    close.bind(1, now);
    close.bind(2, bundle_id);
    close.exec();
  } catch (const std::exception&) {
    // Rows left open only make the report longer; the new row matters more.
  }
  try {
    const int64_t id =
        activity_tracker::insert_sub_app_session(*conn, "project", app_name, bundle_id, now, date, project_name, context);
    log::debug(kSessions, "Recorded project session {} : {} in {} (repo: {}, branch: {})", id, project_name, app_name,
               support::debug_optional(info.git_repo), support::debug_optional(info.git_branch));
    return id;
  } catch (const std::exception& e) {
    log::error(kSessions, "Failed to record project session: {}", e.what());
    return std::nullopt;
  }
}

void clear_project_tracker(ProjectTracker& tracker) { tracker = ProjectTracker{}; }

}  // namespace tamrix::services::project_tracker

#include "services/activity_tracker/sessions.h"

#include <algorithm>
#include <set>
#include <utility>

#include "database/change_queue.h"
#include "platform/platform.h"
#include "services/activity_tracker/break_reminder.h"
#include "support/clock.h"
#include "support/dates.h"
#include "support/json.h"
#include "support/log.h"
#include "support/utf8.h"
#include "tracking/sub_app_context.h"

namespace tamrix::services::activity_tracker {
namespace {

constexpr std::string_view kTracker = "tamrix_lib::services::activity_tracker";
constexpr std::string_view kSessions = "tamrix_lib::services::activity_tracker::sessions";
constexpr std::string_view kRecording = "tamrix_lib::services::activity_tracker::recording";

struct EventFields {
  std::string app_name, bundle_id;
  std::optional<std::string> sub_app, sub_app_context;
  std::optional<int64_t> session_id;
};

EventFields event_fields(const ActivityTracker& tracker, const CurrentApp& app) {
  return {app.name, app.bundle_id, tracker.sub_app, tracker.sub_app_context, tracker.current_sub_session_id};
}

std::vector<database::Value> event_values(std::string_view type, const EventFields& f, int64_t timestamp,
                                          const std::optional<std::string>& metadata) {
  return {std::string(type), f.app_name, f.bundle_id, timestamp, database::value_of(metadata),
          support::local_date_string(timestamp), database::value_of(f.sub_app), database::value_of(f.sub_app_context),
          database::value_of(f.session_id)};
}

// The steps of a session change; each failure names itself.

database::Statement app_event(AppEventKind kind, const EventFields& fields, int64_t timestamp) {
  return {database::Write::Event, event_values(kind == AppEventKind::Activated ? "app_activated" : "app_deactivated", fields,
                                     timestamp, std::nullopt),
          "Failed to record event: "};
}

database::Statement insert_app_row(int64_t id, const CurrentApp& app, int64_t start,
                                   const std::optional<std::string>& sub_app,
                                   const std::optional<std::string>& sub_app_context) {
  return {database::Write::StartAppSession,
          {app.bundle_id, app.name, start, support::local_date_string(start), database::value_of(sub_app),
           database::value_of(app_session_context(app, sub_app_context)), id},
          "Failed to start app session: "};
}

// The open app row as the tracker knows it at a change, copied: the change
// may be written later, when the tracker has moved on.
struct OpenApp {
  int64_t id = 0, start = 0;
  EventFields fields;
  // While the user is idle: since when, and the row the idle period goes to.
  std::optional<int64_t> idle_since;
  int64_t idle_row = 0;
};

std::optional<OpenApp> open_app(const ActivityTracker& tracker) {
  if (!tracker.current_app || !tracker.session_start || !tracker.current_session_id) return std::nullopt;
  return OpenApp{*tracker.current_session_id, *tracker.session_start, event_fields(tracker, *tracker.current_app),
                 tracker.idle_start, tracker.current_sub_session_id.value_or(*tracker.current_session_id)};
}

std::vector<int64_t> closed_rows(const std::optional<OpenApp>& app, std::optional<int64_t> sub_row = {}) {
  std::vector<int64_t> rows;
  if (app) rows.push_back(app->id);
  if (sub_row) rows.push_back(*sub_row);
  return rows;
}

// Closes the open session at `at` with its app_deactivated event (none for
// a row that was never written).
// A user idle at the close keeps the idle period up to it in the session
// left; the next session's part is recorded once the user is back.
void close_open_session(database::Change& change, const std::optional<OpenApp>& open, int64_t at) {
  if (!open) return;
  change.statements.push_back(close_row(open->id, at, at - open->start, "Failed to end app session: "));
  auto event = event_values("app_deactivated", open->fields, at, std::nullopt);
  event.push_back(open->id);
  change.statements.push_back({database::Write::EventAfterClose, std::move(event), "Failed to record event: "});
  if (open->idle_since) change.statements.push_back(idle_period(open->idle_row, *open->idle_since, at));
}

// An idle user's period in a session opening at `now` begins with it.
void idle_from(ActivityTracker& tracker, int64_t now) {
  if (tracker.idle_start) tracker.idle_start = now;
}

database::Change session_change(int64_t at) {
  database::Change change;
  change.at = at;
  change.target = std::string(kSessions);
  return change;
}

// Opens the session of `app` at `now` with its app_activated event, on its
// own change.
void open_session(ActivityTracker& tracker, database::ChangeQueue& queue, const CurrentApp& app, int64_t now) {
  auto change = session_change(now);
  const int64_t id = queue.next_id("app_sessions");
  change.opens = id;
  change.statements.push_back(insert_app_row(id, app, now, tracker.sub_app, tracker.sub_app_context));
  change.statements.push_back(app_event(AppEventKind::Activated, event_fields(tracker, app), now));
  queue.keep(std::move(change));
  tracker.current_app = app;
  tracker.session_start = now;
  tracker.current_session_id = id;
  idle_from(tracker, now);
}

// Closes the open session at `at` on its own change.
void keep_close(const ActivityTracker& tracker, database::ChangeQueue& queue, int64_t at) {
  const auto open = open_app(tracker);
  if (!open) return;
  auto change = session_change(at);
  change.closes = closed_rows(open);
  close_open_session(change, open, at);
  queue.keep(std::move(change));
}

}  // namespace

std::string count_metadata(uint64_t count) { return "{\"count\":" + std::to_string(count) + "}"; }

std::optional<std::string> app_session_context(const CurrentApp& app, const std::optional<std::string>& context) {
  if (!app.app_path && !context) return std::nullopt;
  return support::to_json_text(support::to_json(tracking::AppRowContext{app.app_path, context}));
}

void start_activity_tracker(ActivityTracker& tracker, database::ChangeQueue& queue,
                            const std::vector<CurrentApp>& running, std::optional<CurrentApp> front) {
  if (tracker.is_tracking) return;
  tracker.is_tracking = true;
  log::info(kTracker, "Activity tracker starting...");
  for (const auto& app : running) tracker.running_apps[app.bundle_id] = app;
  if (front) open_session(tracker, queue, *front, support::clock().now_ms());
  log::info(kTracker, "Activity tracker started");
}

int64_t input_moment(int64_t until_ms, std::optional<int64_t> open_since) {
  const int64_t now = support::clock().now_ms();
  // Just inside the session being left: a report placing counts by time
  // would give a count stamped at the switch itself to the next one.
  const int64_t at = until_ms != 0 ? std::min(until_ms - 1, now) : now;
  return open_since ? std::max(at, *open_since) : at;
}

int64_t moment_of(int64_t at_ms, std::optional<int64_t> open_since) {
  const int64_t at = at_ms != 0 ? at_ms : support::clock().now_ms();
  return open_since ? std::max(at, *open_since) : at;
}

void switch_app_session(ActivityTracker& tracker, database::ChangeQueue& queue, CurrentApp app, int64_t at_ms) {
  const int64_t now = moment_of(at_ms, tracker.session_start);
  const auto open = open_app(tracker);
  const auto sub_row = tracker.current_sub_session_id;
  auto change = session_change(now);
  const int64_t id = queue.next_id("app_sessions");
  change.opens = id;
  change.closes = closed_rows(open, sub_row);
  close_open_session(change, open, now);
  if (sub_row) change.statements.push_back(end_sub_row(*sub_row, now));
  // The new session starts without a sub-application: its project or tab
  // follows once the caller has handled it.
  change.statements.push_back(insert_app_row(id, app, now, std::nullopt, std::nullopt));
  change.statements.push_back(app_event(AppEventKind::Activated, EventFields{app.name, app.bundle_id, {}, {}, {}}, now));
  queue.keep(std::move(change));
  reset_break_timer(tracker.break_reminder);
  tracker.sub_app.reset();
  tracker.sub_app_context.reset();
  tracker.current_sub_session_id.reset();
  tracker.current_session_id = id;
  const std::string name = app.name;
  tracker.current_app = std::move(app);
  tracker.session_start = now;
  idle_from(tracker, now);
  log::info(kTracker, "[BREAK] Calling break_reminder.start() for app: {}", name);
  start_break_timer(tracker.break_reminder);
}

void end_current_app_session(ActivityTracker& tracker, database::ChangeQueue& queue, int64_t at_ms) {
  keep_close(tracker, queue, moment_of(at_ms, tracker.session_start));
  reset_break_timer(tracker.break_reminder);
  tracker.current_app.reset();
  tracker.current_session_id.reset();
  tracker.session_start.reset();
  tracker.sub_app.reset();
  tracker.sub_app_context.reset();
  tracker.current_sub_session_id.reset();
}

void stop_activity_tracker(ActivityTracker& tracker, database::ChangeQueue& queue) {
  if (!tracker.is_tracking) return;
  keep_close(tracker, queue, moment_of(0, tracker.session_start));
  tracker.is_tracking = false;
  tracker.current_app.reset();
  tracker.current_session_id.reset();
  tracker.session_start.reset();
  log::info(kTracker, "Activity tracker stopped");
}

void reopen_after_clear(ActivityTracker& tracker, database::ChangeQueue& queue) {
  forget_open_rows(tracker);
  // What waited belonged to the deleted rows.
  queue.forget();
  if (!tracker.current_app) return;
  const int64_t now = support::clock().now_ms();
  auto change = session_change(now);
  const int64_t id = queue.next_id("app_sessions");
  change.opens = id;
  change.statements.push_back(insert_app_row(id, *tracker.current_app, now, std::nullopt, std::nullopt));
  queue.keep(std::move(change));
  tracker.current_session_id = id;
  tracker.session_start = now;
}

void forget_open_rows(ActivityTracker& tracker) {
  tracker.current_session_id.reset();
  tracker.current_sub_session_id.reset();
  tracker.sub_app.reset();
  tracker.sub_app_context.reset();
  tracker.idle_start.reset();
}

void adopt_sub_session(ActivityTracker& tracker, const std::string& bundle_id, std::optional<int64_t> session_id) {
  if (tracker.current_app && tracker.current_app->bundle_id == bundle_id && !tracker.current_sub_session_id)
    tracker.current_sub_session_id = session_id;
}

void note_idle_start(ActivityTracker& tracker, int64_t start) {
  reset_break_timer(tracker.break_reminder);
  tracker.idle_start = start;
}

std::optional<int64_t> take_idle_start(ActivityTracker& tracker) { return std::exchange(tracker.idle_start, std::nullopt); }

database::Statement idle_period(int64_t id, int64_t last_input, int64_t end) {
  return {database::Write::IdlePeriod, {id, last_input, end}, "Failed to record idle period: "};
}

database::Statement close_row(int64_t id, int64_t end, int64_t duration_ms, std::string failure) {
  return {database::Write::EndSession, {end, duration_ms, id}, std::move(failure)};
}

database::Statement end_sub_row(int64_t id, int64_t end) {
  return {database::Write::EndSubAppSession, {id, end}, fmt::format("Failed to end session {}: ", id)};
}

database::Statement insert_sub_app_session(int64_t id, std::string_view session_type, const std::string& app_name,
                                           const std::string& bundle_id, int64_t start,
                                           const std::optional<std::string>& sub_app, const Json& context) {
  return {database::Write::StartSubAppSession,
          {app_name, bundle_id, std::string(session_type), start, support::local_date_string(start),
           database::value_of(sub_app), support::to_json_text(context), id},
          {}};
}

database::Change sub_app_change(const std::optional<database::OpenRow>& open, int64_t at, std::string_view target,
                                std::string_view kind) {
  database::Change change;
  change.at = at;
  change.target = std::string(target);
  if (!open) return change;
  change.closes.push_back(open->id);
  change.statements.push_back(
      close_row(open->id, at, at - open->start, fmt::format("Failed to end {} session: ", kind)));
  return change;
}

CountedInput counted_input(const types::AppSettings& settings) {
  return {settings.track_keystrokes, settings.track_mouse_clicks};
}

void record_input_counts(const ActivityTracker& tracker, database::ChangeQueue& queue, CountedInput counted,
                         uint64_t keystrokes, uint64_t clicks, int64_t until_ms) {
  if (!counted.keystrokes) keystrokes = 0;
  if (!counted.clicks) clicks = 0;
  if (keystrokes == 0 && clicks == 0) return;
  if (!tracker.current_app) return;
  const int64_t timestamp = input_moment(until_ms, tracker.session_start);
  // Keys and clicks belong to the tab or project in front, else to the
  // application's own session, so every report that joins on the session
  // finds them.
  auto fields = event_fields(tracker, *tracker.current_app);
  if (!fields.session_id) fields.session_id = tracker.current_session_id;
  database::Change change;
  change.at = timestamp;
  change.target = std::string(kRecording);
  // A row the database refuses stays out; the other kind still counts.
  // Anything else (a full disk) keeps both for later.
  if (keystrokes > 0)
    change.statements.push_back({database::Write::Event, event_values("keystroke", fields, timestamp, count_metadata(keystrokes)),
                                 "Failed to insert keystroke batch: ", true});
  if (clicks > 0)
    change.statements.push_back({database::Write::Event, event_values("mouse_click", fields, timestamp, count_metadata(clicks)),
                                 "Failed to insert click batch: ", true});
  if (queue.keep(std::move(change)))
    log::debug(kRecording, "Recorded {} keystrokes and {} clicks in batch (2 rows max)", keystrokes, clicks);
}

void set_sub_app(ActivityTracker& tracker, database::ChangeQueue& queue, const std::optional<std::string>& sub_app,
                 std::string context, std::optional<int64_t> sub_session_id, int64_t at) {
  if (on_sub_app_change(tracker.break_reminder, sub_app) && tracker.is_tracking) start_break_timer(tracker.break_reminder);
  const auto left = tracker.current_sub_session_id ? tracker.current_sub_session_id : tracker.current_session_id;
  if (tracker.idle_start && left && sub_session_id != tracker.current_sub_session_id) {
    auto change = session_change(at);
    change.statements.push_back(idle_period(*left, *tracker.idle_start, at));
    queue.keep(std::move(change));
    idle_from(tracker, at);
  }
  tracker.sub_app = sub_app;
  tracker.sub_app_context = std::move(context);
  tracker.current_sub_session_id = sub_session_id;
}

void cleanup_running_apps(ActivityTracker& tracker, const std::set<std::string>& running) {
  size_t removed = 0;
  for (auto it = tracker.running_apps.begin(); it != tracker.running_apps.end();) {
    if (running.count(it->first)) {
      ++it;
    } else {
      it = tracker.running_apps.erase(it);
      ++removed;
    }
  }
  if (removed > 0)
    log::debug(kTracker, "Cleaned up {} stale entries from running_apps (now {} entries)", removed,
               tracker.running_apps.size());
}

std::vector<CurrentApp> get_running_apps(platform::Platform& platform) {
  std::vector<CurrentApp> apps;
  for (const auto& a : platform.running_applications()) {
    if (a.bundle_id.empty() || a.name.empty()) continue;
    const int32_t pid = a.pid < INT32_MIN || a.pid > INT32_MAX ? 0 : static_cast<int32_t>(a.pid);
    apps.push_back(CurrentApp{support::sanitize_utf8(a.name), support::sanitize_utf8(a.bundle_id), pid, std::nullopt,
                              std::nullopt});
  }
  return apps;
}

}  // namespace tamrix::services::activity_tracker

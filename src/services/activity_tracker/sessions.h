#pragma once
// The activity tracker's bookkeeping: the "app" session of the application
// in front, the app_activated and app_deactivated events around it, and the
// key and click counts as events of that application. Every operation but
// record_input_counts runs under the caller's write lock of the tracker and
// has written its rows when it returns.
//
// A change of sessions (close one, open the next, their events) is one
// transaction, taken at the moment of the change: `at_ms` (0: now), never
// before the open session began. A change the database cannot take now
// waits in the pool's session changes (change_queue.h) and the tracker
// moves on; one the database refuses is not written, the tracker stays as
// it was, the failure is logged and the operation answers false.
// Rows are dated with the local date of their moment.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/pool.h"
#include "services/activity_tracker/tracker.h"
#include "support/guarded.h"
#include "support/json.h"
#include "types/settings.h"

namespace tamrix::platform {
class Platform;
}

namespace tamrix::services::activity_tracker {

enum class AppEventKind { Activated, Deactivated };

// The application in front as capture's observers see it, if any.
using FrontApp = std::optional<CurrentApp> (*)(platform::Platform& platform);

// Starts tracking once (later calls do nothing): remembers the running
// applications and, given `front`, opens the first session for the one in
// front. Capture's own start leaves that to its first focus event, so the
// front application is handled as just focused. A null platform shows
// nothing running and nothing in front.
void start_activity_tracker(ActivityTracker& tracker, database::Pool& pool, platform::Platform* platform,
                            FrontApp front);

// Closes the open session (and the sub-application row it names), then
// opens one for `app`; the break timer restarts with it. A user idle across
// the switch has the idle period up to it recorded in the session left, and
// the rest, once back, in the new one.
bool switch_app_session(ActivityTracker& tracker, database::Pool& pool, CurrentApp app, int64_t at_ms = 0);

// Closes the open session without a successor (the program or an ignored
// application came to the front); the sub-application row is left to the caller.
bool end_current_app_session(ActivityTracker& tracker, database::Pool& pool, int64_t at_ms = 0);

// tracker_stop's part: closes the open session and stops tracking; the
// sub-application fields stay.
bool stop_activity_tracker(ActivityTracker& tracker, database::Pool& pool);

// Forgets the open rows (after the tracked data was cleared) without
// writing; the application in front stays, the next switch opens a row.
void forget_open_rows(ActivityTracker& tracker);

// After the tracked data was cleared and a tab reopened: its row becomes the
// sub-session of the browser it belongs to when that browser is in front
// and holds none.
void adopt_sub_session(ActivityTracker& tracker, const std::string& bundle_id, std::optional<int64_t> session_id);
// The user went idle at `start`: the break timer restarts from nothing.
void note_idle_start(ActivityTracker& tracker, int64_t start);
// The moment the user went idle, now forgotten; none when not idle.
std::optional<int64_t> take_idle_start(ActivityTracker& tracker);
// After the tracked data was cleared: the application in front gets a new
// row from now, without an activation event (it never left the front).
bool reopen_after_clear(ActivityTracker& tracker, database::Pool& pool);

// Sets a session row's end and length. Database errors escape.
void close_session_row(database::Connection& conn, int64_t id, int64_t end, int64_t duration_ms);

// Inside a change: closes the open `kind` ("browser", "project") row `id`
// that started at `start`, at `end`, logging under `target`. A change that
// also opens a row passes that row's start: one ends where the next begins.
void close_sub_app_row(database::Connection& conn, int64_t id, int64_t start, int64_t end, std::string_view target,
                       std::string_view kind);

// Opens a sub-application row ("browser_tab" or "project"), zero long until
// it is closed, dated by its start, with `id` when given; answers its id.
// Database errors escape.
int64_t insert_sub_app_session(database::Connection& conn, std::optional<int64_t> id, std::string_view session_type,
                               const std::string& app_name, const std::string& bundle_id, int64_t start,
                               const std::optional<std::string>& sub_app, const Json& context);

// The moment of a change: `at_ms`, or now when 0; never before `open_since`.
int64_t moment_of(int64_t at_ms, std::optional<int64_t> open_since);

// Which kinds of presses the settings let be recorded.
struct CountedInput {
  bool keystrokes = true;
  bool clicks = true;
};
CountedInput counted_input(const types::AppSettings& settings);

// Writes the presses since the last recording (per kind, 0 for none) as at
// most two rows in one change, for the application in front, behind the
// session changes that wait; `counted` may turn either kind off. Takes the
// tracker's read lock itself; `pool` is capture's own. The rows are stamped
// by input_moment: `until_ms` is the moment the session they belong to
// ends (0: it stays open).
void record_input_counts(const support::Guarded<ActivityTracker>& tracker, database::Pool& pool,
                         CountedInput counted, uint64_t keystrokes, uint64_t clicks, int64_t until_ms = 0);

// When counts up to `until_ms` (0: now) are stamped: inside the session
// open since `open_since`, just before its end, never in the future.
int64_t input_moment(int64_t until_ms, std::optional<int64_t> open_since);

// Records that the user was idle from `last_input` to `end` in session row
// `id`, from no earlier than the row's start; nothing when that leaves no
// time. Database errors are logged.
void record_idle_period(database::Connection& conn, int64_t id, int64_t last_input, int64_t end);

// A new sub-application (web domain, page title or project) and its open
// row; the break timer restarts when it changed while tracking.
void set_sub_app(ActivityTracker& tracker, const std::optional<std::string>& sub_app, std::string context,
                 std::optional<int64_t> sub_session_id);

// Forgets running applications that have quit since the start.
void cleanup_running_apps(ActivityTracker& tracker, platform::Platform& platform);

// Applications the user can reach, with their process ids, no title or path.
std::vector<CurrentApp> get_running_apps(platform::Platform& platform);

// `{"count":N}`.
std::string count_metadata(uint64_t count);

// The app session's context: {"appPath":…,"context":…} with the keys that
// are present, or none when neither is.
std::optional<std::string> app_session_context(const CurrentApp& app, const std::optional<std::string>& context);

}  // namespace tamrix::services::activity_tracker

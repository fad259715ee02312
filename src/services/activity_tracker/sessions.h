#pragma once
// The activity tracker's bookkeeping: the "app" session of the application
// in front, the app_activated and app_deactivated events around it, and the
// key and click counts as events of that application. Every operation runs
// under the lock of capture's open sessions (open_sessions.h) and keeps its
// rows in the change queue; none waits for the database.
//
// A change of sessions (close one, open the next, their events) is one
// change, taken at the moment of the change: `at_ms` (0: now), never
// before the open session began. A new row's id is chosen in memory, so the
// tracker moves on at once; a change the database refuses is not written
// (the rows it names then do not exist) and the failure is logged.
// Rows are dated with the local date of their moment.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "database/change_queue.h"
#include "services/activity_tracker/tracker.h"
#include "support/json.h"
#include "types/settings.h"

namespace tamrix::platform {
class Platform;
}

namespace tamrix::services::activity_tracker {

enum class AppEventKind { Activated, Deactivated };

// Starts tracking once (later calls do nothing): remembers the running
// applications and, given `front`, opens the first session for it.
// Capture's own start leaves that to its first focus event, so the front
// application is handled as just focused.
void start_activity_tracker(ActivityTracker& tracker, database::ChangeQueue& queue,
                            const std::vector<CurrentApp>& running, std::optional<CurrentApp> front);

// Closes the open session (and the sub-application row it names), then
// opens one for `app`; the break timer restarts with it. A user idle across
// the switch has the idle period up to it recorded in the session left, and
// the rest, once back, in the new one.
void switch_app_session(ActivityTracker& tracker, database::ChangeQueue& queue, CurrentApp app, int64_t at_ms = 0);

// Closes the open session without a successor (the program or an ignored
// application came to the front); the sub-application row is left to the caller.
void end_current_app_session(ActivityTracker& tracker, database::ChangeQueue& queue, int64_t at_ms = 0);

// tracker_stop's part: closes the open session and stops tracking; the
// sub-application fields stay.
void stop_activity_tracker(ActivityTracker& tracker, database::ChangeQueue& queue);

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
// After the tracked data was cleared (what waited is forgotten with it): the
// application in front gets a new row from now, without an activation event
// (it never left the front).
void reopen_after_clear(ActivityTracker& tracker, database::ChangeQueue& queue);

// Sets a session row's end and length.
database::Statement close_row(int64_t id, int64_t end, int64_t duration_ms, std::string failure);
// Closes row `id` at `end`, its length taken from the start it was written
// with; nothing for a row that was never written.
database::Statement end_sub_row(int64_t id, int64_t end);

// A change at `at` logging under `target` that closes the open `kind`
// ("browser", "project") row `open` when there is one. A change that also
// opens a row passes that row's start: one ends where the next begins.
database::Change sub_app_change(const std::optional<database::OpenRow>& open, int64_t at, std::string_view target,
                                std::string_view kind);

// Opens sub-application row `id` ("browser_tab" or "project"), zero long
// until it is closed, dated by its start.
database::Statement insert_sub_app_session(int64_t id, std::string_view session_type, const std::string& app_name,
                                           const std::string& bundle_id, int64_t start,
                                           const std::optional<std::string>& sub_app, const Json& context);

// The moment of a change: `at_ms`, or now when 0; never before `open_since`.
int64_t moment_of(int64_t at_ms, std::optional<int64_t> open_since);

// Which kinds of presses the settings let be recorded.
struct CountedInput {
  bool keystrokes = true;
  bool clicks = true;
};
CountedInput counted_input(const types::AppSettings& settings);

// Keeps the presses since the last recording (per kind, 0 for none) as at
// most two rows in one change, for the application in front; `counted`
// may turn either kind off. The rows are stamped by input_moment:
// `until_ms` is the moment the session they belong to ends (0: it stays open).
void record_input_counts(const ActivityTracker& tracker, database::ChangeQueue& queue, CountedInput counted,
                         uint64_t keystrokes, uint64_t clicks, int64_t until_ms = 0);

// When counts up to `until_ms` (0: now) are stamped: inside the session
// open since `open_since`, just before its end, never in the future.
int64_t input_moment(int64_t until_ms, std::optional<int64_t> open_since);

// Records that the user was idle from `last_input` to `end` in session row
// `id`, from no earlier than the row's start; nothing when that leaves no
// time or the row was never written.
database::Statement idle_period(int64_t id, int64_t last_input, int64_t end);

// A new sub-application (web domain, page title or project) and its open
// row, which opened at `at` when it is a new one; the break timer restarts
// when it changed while tracking. A user idle across the change keeps the
// idle period up to it in the row left, as at a switch.
void set_sub_app(ActivityTracker& tracker, database::ChangeQueue& queue, const std::optional<std::string>& sub_app,
                 std::string context, std::optional<int64_t> sub_session_id, int64_t at);

// Forgets running applications that are not among `running` (bundle identifiers).
void cleanup_running_apps(ActivityTracker& tracker, const std::set<std::string>& running);

// Applications the user can reach, with their process ids, no title or path.
std::vector<CurrentApp> get_running_apps(platform::Platform& platform);

// `{"count":N}`.
std::string count_metadata(uint64_t count);

// The app session's context: {"appPath":…,"context":…} with the keys that
// are present, or none when neither is.
std::optional<std::string> app_session_context(const CurrentApp& app, const std::optional<std::string>& context);

}  // namespace tamrix::services::activity_tracker

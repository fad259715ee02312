#pragma once
// Capture's open sessions: the application in front and its "app" row, the
// browser tab and the IDE project with theirs, and the queue of the changes
// that write them. One owner, one lock, whole operations.
//
// Each operation changes memory and keeps its database change in the queue
// under the lock, in the order the operations happened; the change is
// written after the lock is released, by the thread that made it (or the
// one writing already). So no lock here is ever held across a wait for
// SQLite, and a reader's snapshot never waits for the database.
//
// An observed change (a switch with what it ends, opens and flushes) takes
// the lock once: observe() runs its whole operations in order under it and
// writes what they kept as one transaction.
//
// Lock order: the queue's writing (held by clear_tracked_data across its
// deletes) before this lock; a caller may hold the input baselines' mutex
// (event_loops/input_flush.h) when it takes this lock; under this lock only
// the queue's own mutex is taken (database/change_queue.h), never the
// settings', the pomodoro's or a pooled connection.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "database/change_queue.h"
#include "services/activity_tracker/break_reminder.h"
#include "services/activity_tracker/sessions.h"
#include "services/activity_tracker/tracker.h"
#include "services/browser_tracker/tracker.h"
#include "services/project_tracker/tracker.h"

namespace tamrix::services::open_sessions {

using activity_tracker::CurrentApp;

// What the polling loop asks of the front each second.
struct InFront {
  bool tracking = false;
  std::optional<CurrentApp> app;
  std::optional<std::string> sub_app, sub_app_context;
  std::optional<int64_t> sub_session_id;
};

struct Snapshot {
  activity_tracker::ActivityTracker activity;
  browser_tracker::BrowserTracker browser;
  project_tracker::ProjectTracker project;
};

// The input monitor's totals at the last flush (event_loops/input_flush.h).
struct InputBaselines {
  std::mutex mutex;
  uint64_t keystrokes = 0;
  uint64_t clicks = 0;
};

class OpenSessions {
 public:
  explicit OpenSessions(database::Pool& capture_pool) : changes_(capture_pool) {}
  OpenSessions(const OpenSessions&) = delete;
  OpenSessions& operator=(const OpenSessions&) = delete;

  // The baselines of this process's capture threads.
  const std::shared_ptr<InputBaselines>& input_baselines() const { return baselines_; }
  // The queue every capture and pomodoro row goes through.
  database::ChangeQueue& changes() { return changes_; }
  // Writes what waits (see ChangeQueue::write_waiting).
  bool write_changes(bool now = false);
  // What the last run kept in `journal` goes first (see change_journal.h);
  // the file goes once all of it is written.
  void replay_journal(const std::filesystem::path& journal);

  // A copy of everything, for readers.
  Snapshot snapshot() const;
  InFront in_front() const;
  bool is_tracking() const;
  std::optional<CurrentApp> current_app() const;
  std::optional<browser_tracker::BrowserTab> current_tab() const;

  // The operations of one observed change, run under the lock that
  // observe() holds. Each does what the operation of its name below does.
  class Observation {
   public:
    const activity_tracker::ActivityTracker& activity() const { return s_.activity_; }
    const project_tracker::ProjectTracker& project() const { return s_.project_; }
    // The exit has closed everything: nothing may open again.
    bool closed() const { return s_.closed_; }
    database::ChangeQueue& changes() { return s_.changes_; }
    void note_idle_start(int64_t start);
    void record_input(activity_tracker::CountedInput counted, uint64_t keystrokes, uint64_t clicks, int64_t until_ms);
    void switch_to(CurrentApp app, int64_t at_ms);
    void end_everything(int64_t at_ms, bool for_exit);
    // The IDE's project from its title; `discovered` is what discovery found
    // for a project that starts a new session. Answers the project's row.
    std::optional<int64_t> follow_project(const project_tracker::ProjectFocus& focus,
                                          const tracking::ProjectInfo& discovered, std::string context, int64_t at_ms);
    // The browser's tab by its address, or by its page title when it has
    // none. Answers the tab's row.
    std::optional<int64_t> follow_tab(const std::string& bundle_id, const std::string& app_name, const std::string& url,
                                      const std::optional<std::string>& title, std::string context, int64_t at_ms);
    std::optional<int64_t> follow_page(const std::string& bundle_id, const std::string& app_name,
                                       const std::string& page, std::string context, int64_t at_ms);

   private:
    friend class OpenSessions;
    explicit Observation(OpenSessions& s) : s_(s) {}
    OpenSessions& s_;
    bool write_now_ = false;
  };
  // Runs `body` under the lock, then writes what it kept in one transaction.
  void observe(const std::function<void(Observation&)>& body);

  // Starts tracking once, remembering the running applications; `front`
  // gets its first session.
  void start(const std::vector<CurrentApp>& running, std::optional<CurrentApp> front = std::nullopt);
  // Ends the tab and the app session and stops tracking.
  void stop();

  // `app` comes to the front at `at_ms`: every open row closes, its row
  // opens, and its tab or project starts afresh. Nothing opens once the
  // exit has closed everything: answers false.
  bool switch_to(CurrentApp app, int64_t at_ms);
  // Nothing in front from `at_ms`: every open row closes. After the exit's
  // closes (`for_exit`) nothing opens again.
  void end_everything(int64_t at_ms, bool for_exit = false);


  // Keeps the presses since the last recording (see record_input_counts);
  // the caller writes them once its own lock is released.
  void record_input(activity_tracker::CountedInput counted, uint64_t keystrokes, uint64_t clicks, int64_t until_ms);

  // The open rows' end and length become `now`.
  void refresh_open_rows(int64_t now);
  // Forgets running applications not in `running`.
  void forget_quit_apps(const std::set<std::string>& running);

  // The user went idle at `start`.
  void note_idle_start(int64_t start);
  // The user is back at `now`: the break timer restarts when an application
  // is tracked, and the idle period is recorded in the row it belongs to.
  void resume_from_idle(int64_t now);
  // The break reminder due at monotonic `now`, counted as sent.
  struct DueBreak {
    activity_tracker::BreakNotice notice;
    std::optional<std::string> app_name;
  };
  std::optional<DueBreak> take_break_notice(int64_t threshold_ms, int64_t now);

  // For tests and benches that set up a state: `change` runs under the
  // lock with every part, then what it kept is written. Capture itself
  // uses the operations above.
  struct Parts {
    activity_tracker::ActivityTracker& activity;
    browser_tracker::BrowserTracker& browser;
    project_tracker::ProjectTracker& project;
    database::ChangeQueue& changes;
  };
  void arrange(const std::function<void(Parts)>& change);

  // Runs `clear` (the deletes of every tracked row) while no change is
  // written; once it answers true, what waited is forgotten, the
  // application in front and its tab get fresh rows from now, the project
  // none until it changes. Capture goes on keeping changes meanwhile.
  void clear_tracked_data(const std::function<bool()>& clear);

 private:
  mutable std::mutex mutex_;
  activity_tracker::ActivityTracker activity_;
  browser_tracker::BrowserTracker browser_;
  project_tracker::ProjectTracker project_;
  bool closed_ = false;
  std::optional<std::filesystem::path> replayed_;  // a journal whose changes still wait
  const std::shared_ptr<InputBaselines> baselines_ = std::make_shared<InputBaselines>();
  database::ChangeQueue changes_;
};

}  // namespace tamrix::services::open_sessions

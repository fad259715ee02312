#pragma once
// Where an observed change becomes usage data and a blocking decision. For
// a tracked application each event, in queue order: its sub-application
// (IDE project, web domain or page title) and category, the pomodoro's and
// then the usage limits' verdict with the matching overlay, the
// "activity:focus-changed" push, and, for an application switch, the input
// flush and the session switch; then the project and browser-tab sessions.
// The program itself and the system's own processes close the open
// sessions instead and make the page reload ("app:activated").
//
// No event ends the thread: a failure (a missing pooled connection, a bad
// text) abandons that event with an ERROR line.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "event_loops/focus_events.h"
#include "event_loops/input_flush.h"
#include "lib/forward.h"

namespace tamrix::event_loops {

// Not recorded as usage: the ignore list, the program's own identities, the
// screen saver and system setting panes.
bool is_ignored_for_tracking(std::string_view bundle_id);

class FocusObserver {
 public:
  // A null state drops every event.
  // `handled` (optional) counts the events whose handling has finished.
  FocusObserver(shell::Shell& shell, AppState* state, std::shared_ptr<InputBaselines> baselines,
                std::shared_ptr<std::atomic<uint64_t>> handled = nullptr)
      : shell_(shell), state_(state), baselines_(std::move(baselines)), handled_(std::move(handled)) {}

  // Handles one event completely; never throws.
  void handle(const FocusEvent& event);

 private:
  void log_event(const FocusEvent& event);
  void handle_tracked(AppState& state, const FocusEvent& event);
  void handle_ignored(AppState& state, const FocusEvent& event);

  shell::Shell& shell_;
  AppState* state_;
  std::shared_ptr<InputBaselines> baselines_;
  std::shared_ptr<std::atomic<uint64_t>> handled_;
  std::optional<std::string> last_title_;
  // The project of the IDE in front as the last change left it: discovery
  // runs only for a project that starts a new session.
  std::optional<std::string> project_in_front_;
};

// The thread body: runs until the queue closes or `stop` (when given) is
// found set after an event arrives.
void run_focus_observer_thread(Receiver<FocusEvent> receiver, FocusObserver observer,
                               std::shared_ptr<std::atomic<bool>> stop);

}  // namespace tamrix::event_loops

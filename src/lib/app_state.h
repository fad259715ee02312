#pragma once
// The one shared application state: the pool, the folders and each mutable
// sub-state behind its own lock. Code holds one lock at a time, but for the
// orders documented where the locks live (open_sessions.h, change_queue.h).
#include <atomic>
#include <filesystem>
#include <memory>

#include "database/pool.h"
#include "services/activity_tracker/background_polling.h"
#include "services/blocking/blocking.h"
#include "services/input_monitor/input_monitor.h"
#include "services/pomodoro_timer/state.h"
#include "services/open_sessions/open_sessions.h"
#include "support/guarded.h"
#include "support/wakeup.h"
#include "types/defaults/category_cache.h"
#include "types/settings.h"

namespace tamrix {

struct AppState {
  std::shared_ptr<database::Pool> pool;
  // Capture's own connections (one per capture thread): a burst of commands
  // on the shared pool never holds up a switch or a pass.
  std::shared_ptr<database::Pool> capture_pool;
  std::filesystem::path app_data_dir;
  std::filesystem::path icons_dir;
  std::shared_ptr<std::atomic<bool>> shutdown_flag = std::make_shared<std::atomic<bool>>(false);
  support::Guarded<types::AppSettings> settings;
  // The categories resolved over the database, for capture and commands alike.
  types::defaults::SharedCategoryCache categories;
  support::Guarded<bool> is_idle{false};
  // The usage limit's block, the pomodoro's cover and their overlays.
  services::blocking::Blocking blocking;
  // Capture's open sessions and the queue of every capture and pomodoro row.
  std::unique_ptr<services::open_sessions::OpenSessions> sessions;
  // Over the desktop's input source once capture has started; until then
  // one without a source, which refuses to start.
  support::Guarded<std::unique_ptr<services::input_monitor::InputMonitor>> input_monitor{
      std::make_unique<services::input_monitor::PlatformInputMonitor>(nullptr)};
  support::Guarded<services::input_monitor::CountingInputMonitor> counting_input_monitor;
  support::Guarded<services::pomodoro_timer::PomodoroTimer> pomodoro_timer;
  // Ends the polling loop's sleep: a change it must follow within the second
  // (a pomodoro started or stopped, the main window shown or hidden, the
  // user gone idle or back). Shared with the desktop layer's idle alarm.
  std::shared_ptr<support::Wakeup> polling_wake = std::make_shared<support::Wakeup>();
  // Whether the main window is on screen: while it is, the input counts the
  // page reads are written every second; hidden, with each session's write.
  std::atomic<bool> window_shown{false};
  // Declared last: it ends, and is waited for, before the sessions it locks go.
  services::activity_tracker::BackgroundPolling tracker_polling;

  // Opens the pools over activity.db, brings the schema up to date, closes
  // what earlier runs left open, loads the settings and creates the icons
  // folder. Throws database::DbError.
  static std::unique_ptr<AppState> create(const std::filesystem::path& app_data_dir,
                                          database::PoolConfig pool_config = {});

  std::filesystem::path settings_path() const { return app_data_dir / "settings.json"; }
  // Changes the database could not take before the last exit.
  std::filesystem::path journal_path() const { return app_data_dir / "pending-changes.json"; }

  // The one way to the database: waits up to the pool's timeout, then throws
  // DbError("Failed to get connection from pool").
  database::PooledConnection get_connection() const { return pool->get_connection(); }
};

}  // namespace tamrix

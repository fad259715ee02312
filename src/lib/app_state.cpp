#include "lib/app_state.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <thread>

#include "database/migrations.h"
#include "lib/dispatcher.h"
#include "support/file_write.h"
#include "support/log.h"
#include "tracking/earlier_runs.h"

namespace tamrix {
namespace {

constexpr std::string_view kTarget = "tamrix_lib::database";

bool is_locked(const std::exception& e) {
  const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&e);
  if (!sqlite) return false;
  const int code = sqlite->getErrorCode() & 0xff;
  return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

// Another program's write lock is waited for, however long it is held: a
// locked database is not a broken one. Only a schema that must change
// needs the lock; one already up to date is only read.
void bring_schema_up_to_date(database::Pool& pool) {
  bool said = false;
  while (true) {
    try {
      auto conn = pool.get_connection();
      database::bring_schema_up_to_date(*conn);
      if (said) log::info(kTarget, "The database is free again: the start goes on");
      return;
    } catch (const std::exception& e) {
      if (!is_locked(e)) throw database::DbError(e.what());
      if (!said) log::warn(kTarget, "Another program holds the database's write lock: waiting for it ({})", e.what());
      said = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }
}

}  // namespace

std::unique_ptr<AppState> AppState::create(const std::filesystem::path& app_data_dir,
                                           database::PoolConfig pool_config) {
  auto state = std::make_unique<AppState>();
  state->app_data_dir = app_data_dir;
  state->icons_dir = app_data_dir / "icons";
  state->pool = database::Pool::open(app_data_dir / "activity.db", pool_config);
  bring_schema_up_to_date(*state->pool);
  database::PoolConfig capture = pool_config;
  capture.max_size = 2;
  capture.min_idle = 1;
  state->capture_pool = database::Pool::open(app_data_dir / "activity.db", capture);
  state->sessions = std::make_unique<services::open_sessions::OpenSessions>(*state->capture_pool);
  // The commands' connections opened while the file could not be written
  // stay read-only: once capture writes again, they are opened afresh.
  state->sessions->changes().watch_writability([pool = std::weak_ptr(state->pool)](const database::Unwritable& why) {
    if (const auto shared = pool.lock(); shared && !why) shared->reopen();
  });
  // What the last run could not write comes first, then the tidying of
  // the rows it left open.
  state->sessions->replay_journal(state->journal_path());
  {
    auto conn = state->pool->get_connection();
    try {
      tracking::close_rows_of_earlier_runs(*conn);
    } catch (const std::exception& e) {
      throw database::DbError(e.what());
    }
  }
  // A run killed while saving left its temporary beside the settings.
  support::remove_stale_temporaries(state->settings_path());
  support::remove_stale_temporaries(state->journal_path());
  *state->settings.write() = types::load_settings(state->settings_path());
  std::error_code ec;
  std::filesystem::create_directories(state->icons_dir, ec);
  if (ec) log::warn("tamrix_lib::platform::icon_cache", "Failed to create icon cache directory: {}", ec.message());
  return state;
}

namespace lib {

database::Pool& CommandContext::pool() const { return *state->pool; }

}  // namespace lib

}  // namespace tamrix

#pragma once
// The one shared application state: the pool, the folders and each mutable
// sub-state behind its own lock. Code holds one lock at a time.
#include <atomic>
#include <filesystem>
#include <memory>

#include "database/pool.h"
#include "support/guarded.h"
#include "types/settings.h"

namespace tamrix {

struct AppState {
  std::shared_ptr<database::Pool> pool;
  std::filesystem::path app_data_dir;
  std::filesystem::path icons_dir;
  std::shared_ptr<std::atomic<bool>> shutdown_flag = std::make_shared<std::atomic<bool>>(false);
  support::Guarded<types::AppSettings> settings;
  support::Guarded<bool> is_idle{false};

  // Opens the pool over activity.db, brings the schema up to date, loads the
  // settings and creates the icons folder. Throws database::DbError.
  static std::unique_ptr<AppState> create(const std::filesystem::path& app_data_dir,
                                          database::PoolConfig pool_config = {});

  std::filesystem::path settings_path() const { return app_data_dir / "settings.json"; }

  // The one way to the database: waits up to the pool's timeout, then throws
  // DbError("Failed to get connection from pool").
  database::PooledConnection get_connection() const { return pool->get_connection(); }
};

}  // namespace tamrix

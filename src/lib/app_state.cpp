#include "lib/app_state.h"

#include "database/migrations.h"
#include "support/file_write.h"
#include "support/log.h"
#include "tracking/earlier_runs.h"

namespace tamrix {

std::unique_ptr<AppState> AppState::create(const std::filesystem::path& app_data_dir,
                                           database::PoolConfig pool_config) {
  auto state = std::make_unique<AppState>();
  state->app_data_dir = app_data_dir;
  state->icons_dir = app_data_dir / "icons";
  state->pool = database::Pool::open(app_data_dir / "activity.db", pool_config);
  {
    auto conn = state->pool->get_connection();
    try {
      database::bring_schema_up_to_date(*conn);
      tracking::close_rows_of_earlier_runs(*conn);
    } catch (const std::exception& e) {
      throw database::DbError(e.what());
    }
  }
  database::PoolConfig capture = pool_config;
  capture.max_size = 2;
  capture.min_idle = 1;
  state->capture_pool = database::Pool::open(app_data_dir / "activity.db", capture);
  // A run killed while saving left its temporary beside the settings.
  support::remove_stale_temporaries(state->settings_path());
  *state->settings.write() = types::load_settings(state->settings_path());
  std::error_code ec;
  std::filesystem::create_directories(state->icons_dir, ec);
  if (ec) log::warn("tamrix_lib::platform::icon_cache", "Failed to create icon cache directory: {}", ec.message());
  return state;
}

}  // namespace tamrix

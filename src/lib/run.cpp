#include "lib/run.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app_setup/paths.h"
#include "lib/app_state.h"
#include "support/log.h"

namespace tamrix::lib {

bool scan_hidden(const std::vector<std::string>& args) {
  for (const auto& a : args)
    if (a == "--hidden") return true;
  return false;
}

void fatal(const std::string& message, const std::string& error) {
  if (error.empty()) std::fprintf(stderr, "%s\n", message.c_str());
  else std::fprintf(stderr, "%s: %s\n", message.c_str(), error.c_str());
  std::fflush(stderr);
  std::abort();
}

int run(const std::vector<std::string>& args) {
  if (!log::init_from_env()) fatal("failed to set global default subscriber");
  log::info("tamrix_lib", "Starting Tamrix...");
  StartOptions options;
  options.hidden = scan_hidden(args);
  if (options.hidden) log::info("tamrix_lib", "Tamrix launched with --hidden flag (login item)");

  const auto data_dir = app_setup::app_data_dir();
  if (!data_dir) fatal("Failed to get app data dir");
  std::error_code ec;
  std::filesystem::create_directories(*data_dir, ec);
  if (ec) fatal("Failed to create app data dir", ec.message());
  std::unique_ptr<AppState> state;
  try {
    state = AppState::create(*data_dir);
  } catch (const std::exception& e) {
    fatal("Failed to initialize app state", e.what());
  }
  std::printf("Tamrix: data folder %s ready (activity.db up to date, settings loaded); no desktop shell in this build, exiting.\n",
              data_dir->c_str());
  return 0;
}

}  // namespace tamrix::lib

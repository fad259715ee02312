#include "app_setup/defaults_setup.h"

#include "support/log.h"
#include "types/defaults/tables.h"

namespace tamrix::app_setup {
namespace {

namespace fs = std::filesystem;

bool present(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::status(p, ec));
}

std::optional<std::string> install(const std::optional<fs::path>& resource_dir) {
  auto dir = types::defaults::defaults_dir();
  if (!dir) return "Could not get user data directory";
  if (!present(*dir)) {
    std::error_code ec;
    fs::create_directories(*dir, ec);
    if (ec) return "Failed to create defaults dir: " + ec.message();
  }
  if (!resource_dir) return std::nullopt;
  const fs::path source = *resource_dir / "resources" / "defaults";
  for (const char* name : {"apps.json", "domains.json"}) {
    if (present(*dir / name) || !present(source / name)) continue;
    std::error_code ec;
    fs::copy_file(source / name, *dir / name, ec);
    if (ec) return std::string("Failed to copy ") + name + ": " + ec.message();
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> initialize_defaults(const std::optional<fs::path>& resource_dir) {
  auto error = install(resource_dir);
  if (error) log::warn("tamrix_lib", "Failed to initialize defaults: {}", *error);
  return error;
}

}  // namespace tamrix::app_setup

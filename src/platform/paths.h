#pragma once
#include <filesystem>
#include <optional>

namespace tamrix::platform {

inline constexpr const char* kBundleId = "com.tamrix.app";

// HOME when set and not empty, else the account record's home folder.
std::optional<std::filesystem::path> home_dir();

// $XDG_DATA_HOME/com.tamrix.app (XDG_DATA_HOME defaults to ~/.local/share;
// a relative value is ignored, as the XDG rules say).
std::optional<std::filesystem::path> app_data_dir();

}  // namespace tamrix::platform

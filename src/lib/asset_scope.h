#pragma once
// What the asset protocol may serve to the page: files of the icon cache only.
#include <filesystem>
#include <optional>
#include <string_view>

namespace tamrix::lib {

// The real path of `requested` when it names a regular file inside
// `icons_dir` once "..", "." and symbolic links are resolved; otherwise
// nothing. Relative paths are refused.
std::optional<std::filesystem::path> resolve_asset_path(std::string_view requested,
                                                        const std::filesystem::path& icons_dir);

}  // namespace tamrix::lib

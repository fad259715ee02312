#include "lib/asset_scope.h"

#include <algorithm>
#include <system_error>

namespace tamrix::lib {

std::optional<std::filesystem::path> resolve_asset_path(std::string_view requested,
                                                        const std::filesystem::path& icons_dir) {
  const std::filesystem::path path(requested);
  if (requested.empty() || !path.is_absolute() || icons_dir.empty()) return std::nullopt;
  std::error_code ec;
  const auto real = std::filesystem::canonical(path, ec);
  if (ec) return std::nullopt;
  const auto root = std::filesystem::canonical(icons_dir, ec);
  if (ec) return std::nullopt;
  // Component-wise, so "/icons-other" is not inside "/icons".
  auto [root_end, real_it] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
  if (root_end != root.end() || real_it == real.end()) return std::nullopt;
  if (!std::filesystem::is_regular_file(real, ec)) return std::nullopt;
  return real;
}

}  // namespace tamrix::lib

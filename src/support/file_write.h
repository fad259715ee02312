#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tamrix::support {

// Replaces `path` with `contents` whole: writes a temporary file in the same
// folder, flushes it and renames it over the target, so readers (and the next
// start after a crash) see either the old file or the new one, never a part.
// Returns the system's error text on failure; the old file is then untouched.
std::optional<std::string> write_file_atomically(const std::filesystem::path& path, std::string_view contents);

}  // namespace tamrix::support

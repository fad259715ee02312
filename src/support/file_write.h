#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tamrix::support {

// Replaces `path` with `contents` whole: writes a temporary file in the same
// folder (`<name>.tmp-<n>`), flushes it and renames it over the target, so
// readers (and the next start after a crash) see either the old file or the
// new one, never a part. The new file keeps the mode of the one it replaces
// (and its owner, where the process may give it). Returns the system's error
// text on failure; the old file is then untouched and no temporary is left.
std::optional<std::string> write_file_atomically(const std::filesystem::path& path, std::string_view contents);

// Removes the temporaries of `path` that an earlier, killed write left
// behind; one that a live write holds stays.
void remove_stale_temporaries(const std::filesystem::path& path);

}  // namespace tamrix::support

#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace tamrix::support {

// Appends the whole file to `out`. Answers the system's error text when it
// cannot, a folder in the file's place included (streams would only show an
// empty text there).
std::optional<std::string> read_whole_file(const std::filesystem::path& path, std::string& out);

}  // namespace tamrix::support

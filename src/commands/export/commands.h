#pragma once
// The export command handlers, registered by register_export_commands.
#include <filesystem>
#include <optional>
#include <string>

#include "lib/dispatcher.h"

namespace tamrix::commands::export_data {

// export_save_file: opens the save panel and answers once it closes: true
// (written), false (closed without a choice) or the system's error text; no
// pool thread waits while the panel is open.
lib::Reply export_save_file(const lib::Args& args, lib::CommandContext& ctx);

// The panel's completion: writes `content` whole to the chosen file through
// a temporary file renamed over it, so a failed write leaves the old file.
lib::Reply write_export_file(const std::optional<std::filesystem::path>& chosen, const std::string& content);

}  // namespace tamrix::commands::export_data

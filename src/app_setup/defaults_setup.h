#pragma once
// The start-up step that installs the editable default tables: creates the
// defaults folder and copies the shipped apps.json and domains.json into it
// where they are missing. An existing file is never touched, so the user's
// edits survive every start; a failed copy is retried at the next start.
#include <filesystem>
#include <optional>
#include <string>

namespace tamrix::app_setup {

// `resource_dir` is the shell's resource folder (the tables lie in its
// resources/defaults); none copies nothing. A failure ends the step: it is
// logged at WARN as "Failed to initialize defaults: <why>" and returned; the
// start goes on either way.
std::optional<std::string> initialize_defaults(const std::optional<std::filesystem::path>& resource_dir);

}  // namespace tamrix::app_setup

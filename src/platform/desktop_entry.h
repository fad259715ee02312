#pragma once
// Reading an application's name and identity from its desktop entry (a
// .desktop file), for the Linux platform's read_application_bundle. It only
// reads the file: no Exec line runs and no process starts.
#include <filesystem>
#include <optional>

#include "platform/platform.h"

namespace tamrix::platform {

// Name (the full name, else the name, else empty) and identity (the one the
// platform reports for its desktop-file id) of the entry at `path`. Nothing,
// after a WARN line naming the fault, when the path does not end with
// ".desktop", the entry cannot be loaded (not an application, or its program
// is not installed) or it yields no identity.
std::optional<BundleInfo> read_desktop_entry(const std::filesystem::path& path);

}  // namespace tamrix::platform

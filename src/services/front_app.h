#pragma once
// The application the user is working in, never this program: the front
// application unless it is one of ours, else the owner of the topmost normal
// window that is not ours. Writes nothing, takes no lock of AppState.
#include <optional>
#include <string_view>

#include "platform/platform.h"

namespace tamrix::services {

// True for this program's own identities: "com.tamrix.app" and anything
// beginning with "com.tamrix" or "dev.tamrix".
bool is_own_bundle_id(std::string_view bundle_id);

// A null platform has no application in front.
std::optional<platform::Application> get_topmost_non_tamrix_app(platform::Platform* platform);

}  // namespace tamrix::services

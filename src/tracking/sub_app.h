#pragma once
// The sub-application of what the user looks at, from the focused window's
// title and (for a browser) its page address: an IDE's project, a browser's
// web domain, or without an address the browser's page title; none for any
// other application.
//
//   sub_app_of("com.microsoft.VSCode", "main.cpp — tamrix — Visual Studio Code", none) → "tamrix"
//   sub_app_of("org.mozilla.firefox", "Inbox - Mozilla Firefox", "https://mail.example.com/") → "mail.example.com"
#include <optional>
#include <string>
#include <string_view>

namespace tamrix::tracking {

std::optional<std::string> sub_app_of(std::string_view bundle_id, const std::optional<std::string>& title,
                                      const std::optional<std::string>& url);

}  // namespace tamrix::tracking

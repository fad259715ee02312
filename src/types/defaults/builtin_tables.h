#pragma once
// The shipped default tables as compiled into the program (generated at build
// time from resources/defaults), the fallback when a user's file is unusable.
#include <string_view>

namespace tamrix::types::defaults {

std::string_view builtin_apps_json();
std::string_view builtin_domains_json();

}  // namespace tamrix::types::defaults

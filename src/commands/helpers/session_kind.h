#pragma once
// Capture records a browser's minutes twice (an "app" row and its tab rows)
// and an IDE's too (an "app" row and its project rows). Reports that add up
// time read the tab rows of browsers, the project rows of IDEs and the app
// rows of every other application, so no minute counts twice:
//
//   (bundle_id IN (<browsers>) AND session_type = 'browser_tab') OR
//   (bundle_id IN (<IDEs>) AND session_type = 'project') OR
//   (bundle_id NOT IN (<browsers>) AND bundle_id NOT IN (<IDEs>)
//    AND (session_type = 'app' OR session_type IS NULL))
#include <string>
#include <string_view>

namespace tamrix::commands::helpers {

// The identifier sets as SQL literals ("'a', 'b'"), built once per process.
const std::string& IDE_BUNDLE_IDS_SQL_LIST();
const std::string& BROWSER_BUNDLE_IDS_SQL_LIST();

// The condition above in parentheses; `alias` ("s") qualifies every column.
std::string session_kind_condition(std::string_view alias = {});

// The same condition on a row already read.
bool session_kind_matches(std::string_view bundle_id, std::string_view session_type);

}  // namespace tamrix::commands::helpers

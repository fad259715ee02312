#pragma once
// tracker_get_timeline (registered with the context-switch statistics).
#include <string>

namespace tamrix::commands::tracker {

// The timeline's one statement over [?1, ?2]: the session columns, then the
// session's keystroke and click sums.
const std::string& timeline_sql();

}  // namespace tamrix::commands::tracker

#pragma once
// Whether a usage limit blocks the application in front, for the capture
// threads (on focus changes and every tenth polling pass).
//
// Enabled limit goals are examined newest first. A goal is examined when it
// matches (category goals: the resolved category of the application or
// sub-application, exactly; app goals: the bundle id, and the sub-target
// when the goal has one) and, with a time window, the current local time of
// day lies inside it (both ends included). The first examined goal whose
// usage in its current period reaches limitMs + its extensions (5 minutes
// each, counted only when the goal allows extensions) blocks; later goals
// are not looked at. Active days and rest days do not apply to limits.
// Example: a 60-minute limit with two extensions blocks at 70 minutes.
//
// Reads only; never touches the block held by services/blocking. Database failures read as
// no goals or no usage; a missing pooled connection escapes as DbError.
#include <optional>
#include <string>

#include "database/pool.h"
#include "services/blocking/blocking.h"
#include "types/defaults/category_cache.h"

namespace tamrix::services::goals {

// The target test: category goals by the resolved `category`, exactly;
// app goals by bundle id and, when the goal has a sub-target, an equal
// sub-application. Any other target type matches nothing.
bool goal_matches_app(const Goal& goal, const std::string& bundle_id, const std::optional<std::string>& sub_app,
                      const std::string& category);

std::optional<blocking::LimitBlock> check_limit_blocking(database::Pool& pool, types::defaults::SharedCategoryCache& categories,
                                               const std::string& bundle_id,
                                               const std::string& app_name, const std::optional<std::string>& sub_app);

}  // namespace tamrix::services::goals

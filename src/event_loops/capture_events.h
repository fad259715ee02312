#pragma once
// The payloads capture pushes to the page. Texts in them come from other
// programs; they travel only as JSON string values.
#include <cstdint>
#include <optional>
#include <string>

#include "commands/goals/limit_block.h"
#include "event_loops/focus_events.h"
#include "support/json.h"

namespace tamrix::event_loops {

// "activity:focus-changed": appName, bundleId, windowTitle, eventType
// ("app", "window", "title", "url"), timestamp.
Json focus_changed_payload(const FocusEvent& event, int64_t timestamp);

// "activity:tab-changed": browser, bundleId, domain, title, url, timestamp.
Json tab_changed_payload(const std::string& browser, const std::string& bundle_id,
                         const std::optional<std::string>& domain, const std::string& title, const std::string& url,
                         int64_t timestamp);

// "limit:blocked": the fifteen keys the overlay reads, goalId to timeWindowEnd.
Json limit_blocked_payload(const commands::goals::LimitBlock& block);

// "activity:input": keystrokes, clicks, appName, bundleId, subApp, subAppContext, timestamp.
Json input_payload(uint64_t keystrokes, uint64_t clicks, const std::string& app_name, const std::string& bundle_id,
                   const std::optional<std::string>& sub_app, const std::optional<std::string>& sub_app_context,
                   int64_t timestamp);

}  // namespace tamrix::event_loops

#pragma once
// The payloads capture pushes to the page. Texts in them come from other
// programs; they travel only as JSON string values.
#include <cstdint>
#include <optional>
#include <string>

#include "event_loops/focus_events.h"
#include "support/json.h"
#include "support/record.h"

namespace tamrix::event_loops {

struct FocusChangedPayload {
  std::string app_name;
  std::string bundle_id;
  std::optional<std::string> window_title;
  std::string event_type;
  int64_t timestamp = 0;

  static constexpr std::string_view record_name = "FocusChangedPayload";
  TAMRIX_FIELDS(FocusChangedPayload, app_name, bundle_id, window_title, event_type, timestamp);
};

struct TabChangedPayload {
  std::string browser;
  std::string bundle_id;
  std::optional<std::string> domain;
  std::string title;
  std::string url;
  int64_t timestamp = 0;

  static constexpr std::string_view record_name = "TabChangedPayload";
  TAMRIX_FIELDS(TabChangedPayload, browser, bundle_id, domain, title, url, timestamp);
};

struct InputPayload {
  uint64_t keystrokes = 0;
  uint64_t clicks = 0;
  std::string app_name;
  std::string bundle_id;
  std::optional<std::string> sub_app;
  std::optional<std::string> sub_app_context;
  int64_t timestamp = 0;

  static constexpr std::string_view record_name = "InputPayload";
  TAMRIX_FIELDS(InputPayload, keystrokes, clicks, app_name, bundle_id, sub_app, sub_app_context, timestamp);
};

// "activity:update": that something was counted, for pages that only refresh.
struct ActivityUpdatePayload {
  std::string type;
  int64_t timestamp = 0;

  static constexpr std::string_view record_name = "ActivityUpdatePayload";
  TAMRIX_FIELDS(ActivityUpdatePayload, type, timestamp);
};

// "activity:focus-changed": appName, bundleId, windowTitle, eventType
// ("app", "window", "title", "url"), timestamp.
Json focus_changed_payload(const FocusEvent& event, int64_t timestamp);

// "activity:tab-changed": browser, bundleId, domain, title, url, timestamp.
Json tab_changed_payload(const std::string& browser, const std::string& bundle_id,
                         const std::optional<std::string>& domain, const std::string& title, const std::string& url,
                         int64_t timestamp);

// "activity:input": keystrokes, clicks, appName, bundleId, subApp, subAppContext, timestamp.
Json input_payload(uint64_t keystrokes, uint64_t clicks, const std::string& app_name, const std::string& bundle_id,
                   const std::optional<std::string>& sub_app, const std::optional<std::string>& sub_app_context,
                   int64_t timestamp);

}  // namespace tamrix::event_loops

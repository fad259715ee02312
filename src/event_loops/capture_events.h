#pragma once
// The payloads capture pushes to the page. Texts in them come from other
// programs; they travel only as JSON string values.
#include <cstdint>
#include <optional>
#include <string>

#include "event_loops/focus_events.h"
#include "services/goals/limit_block.h"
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
  static constexpr auto fields = std::tuple{
      field("appName", &FocusChangedPayload::app_name), field("bundleId", &FocusChangedPayload::bundle_id),
      field("windowTitle", &FocusChangedPayload::window_title), field("eventType", &FocusChangedPayload::event_type),
      field("timestamp", &FocusChangedPayload::timestamp)};
};

struct TabChangedPayload {
  std::string browser;
  std::string bundle_id;
  std::optional<std::string> domain;
  std::string title;
  std::string url;
  int64_t timestamp = 0;

  static constexpr std::string_view record_name = "TabChangedPayload";
  static constexpr auto fields =
      std::tuple{field("browser", &TabChangedPayload::browser), field("bundleId", &TabChangedPayload::bundle_id),
                 field("domain", &TabChangedPayload::domain),   field("title", &TabChangedPayload::title),
                 field("url", &TabChangedPayload::url),         field("timestamp", &TabChangedPayload::timestamp)};
};

struct LimitBlockedPayload {
  int64_t goal_id = 0;
  std::string goal_name;
  std::string app_name;
  std::string bundle_id;
  std::optional<std::string> sub_app;
  std::string target_type;
  std::string target_display_name;
  std::optional<std::string> sub_target_display_name;
  int64_t limit_ms = 0;
  int64_t current_ms = 0;
  double percentage = 0;  // null when not finite
  std::string period;
  bool allow_extensions = false;
  std::optional<int64_t> time_window_start;
  std::optional<int64_t> time_window_end;

  static constexpr std::string_view record_name = "LimitBlockedPayload";
  static constexpr auto fields =
      std::tuple{field("goalId", &LimitBlockedPayload::goal_id),
                 field("goalName", &LimitBlockedPayload::goal_name),
                 field("appName", &LimitBlockedPayload::app_name),
                 field("bundleId", &LimitBlockedPayload::bundle_id),
                 field("subApp", &LimitBlockedPayload::sub_app),
                 field("targetType", &LimitBlockedPayload::target_type),
                 field("targetDisplayName", &LimitBlockedPayload::target_display_name),
                 field("subTargetDisplayName", &LimitBlockedPayload::sub_target_display_name),
                 field("limitMs", &LimitBlockedPayload::limit_ms),
                 field("currentMs", &LimitBlockedPayload::current_ms),
                 field("percentage", &LimitBlockedPayload::percentage),
                 field("period", &LimitBlockedPayload::period),
                 field("allowExtensions", &LimitBlockedPayload::allow_extensions),
                 field("timeWindowStart", &LimitBlockedPayload::time_window_start),
                 field("timeWindowEnd", &LimitBlockedPayload::time_window_end)};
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
  static constexpr auto fields =
      std::tuple{field("keystrokes", &InputPayload::keystrokes), field("clicks", &InputPayload::clicks),
                 field("appName", &InputPayload::app_name),      field("bundleId", &InputPayload::bundle_id),
                 field("subApp", &InputPayload::sub_app),        field("subAppContext", &InputPayload::sub_app_context),
                 field("timestamp", &InputPayload::timestamp)};
};

// "activity:update": that something was counted, for pages that only refresh.
struct ActivityUpdatePayload {
  std::string type;
  int64_t timestamp = 0;

  static constexpr std::string_view record_name = "ActivityUpdatePayload";
  static constexpr auto fields =
      std::tuple{field("type", &ActivityUpdatePayload::type), field("timestamp", &ActivityUpdatePayload::timestamp)};
};

// "activity:focus-changed": appName, bundleId, windowTitle, eventType
// ("app", "window", "title", "url"), timestamp.
Json focus_changed_payload(const FocusEvent& event, int64_t timestamp);

// "activity:tab-changed": browser, bundleId, domain, title, url, timestamp.
Json tab_changed_payload(const std::string& browser, const std::string& bundle_id,
                         const std::optional<std::string>& domain, const std::string& title, const std::string& url,
                         int64_t timestamp);

// "limit:blocked": the fifteen keys the overlay reads, goalId to timeWindowEnd.
Json limit_blocked_payload(const services::goals::LimitBlock& block);

// "activity:input": keystrokes, clicks, appName, bundleId, subApp, subAppContext, timestamp.
Json input_payload(uint64_t keystrokes, uint64_t clicks, const std::string& app_name, const std::string& bundle_id,
                   const std::optional<std::string>& sub_app, const std::optional<std::string>& sub_app_context,
                   int64_t timestamp);

}  // namespace tamrix::event_loops

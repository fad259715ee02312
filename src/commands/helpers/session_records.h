#pragma once
// The tracked-data records every report, goal view and export shares, and
// their JSON forms (members in the order below, camelCase).
//
//   AppSession:    every member always written, absent optionals as null.
//   ActivityEvent: absent optionals left out altogether.
//   IdlePeriod:    five integers, always; a list of them is always written
//                  as the member "idlePeriods" ([] when empty).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/json.h"
#include "support/record.h"

namespace tamrix::commands::helpers {

struct IdlePeriod {
  int64_t id = 0;
  int64_t session_id = 0;
  int64_t start_time = 0;  // ms since the epoch
  int64_t end_time = 0;
  int64_t duration_ms = 0;
  bool operator==(const IdlePeriod&) const = default;
};

struct AppSession {
  int64_t id = 0;
  std::string app_name;
  std::string bundle_id;
  std::string session_type;  // "app", "browser_tab" or "project", as stored
  int64_t start_time = 0;
  std::optional<int64_t> end_time;  // open sessions carry the end last written
  std::optional<int64_t> duration_ms;
  std::string date;  // local "%Y-%m-%d" of the start
  std::optional<std::string> sub_app;  // web domain or project name
  std::optional<std::string> sub_app_context;  // JSON text, passed on unparsed
  int64_t keystroke_count = 0;  // filled only by reports that sum input
  int64_t click_count = 0;
  std::vector<IdlePeriod> idle_periods;  // filled only by attach_idle_periods
  bool is_browser = false;
  bool is_ide = false;
  bool operator==(const AppSession&) const = default;
};

struct ActivityEvent {
  std::optional<int64_t> id;
  std::string type;  // "app_activated", "app_deactivated", "keystroke", "mouse_click"
  std::string app_name;
  std::string bundle_id;
  int64_t timestamp = 0;
  std::string date;
  int64_t count = 1;
  std::optional<std::string> metadata;  // JSON text, passed on unparsed
  std::optional<std::string> sub_app;
  std::optional<std::string> sub_app_context;
  std::optional<int64_t> session_id;
  bool operator==(const ActivityEvent&) const = default;
};

}  // namespace tamrix::commands::helpers

namespace tamrix::support {

template <>
struct Record<commands::helpers::IdlePeriod> {
  using T = commands::helpers::IdlePeriod;
  static constexpr std::string_view name = "IdlePeriod";
  static constexpr auto fields = std::tuple{field("id", &T::id), field("sessionId", &T::session_id),
                                            field("startTime", &T::start_time), field("endTime", &T::end_time),
                                            field("durationMs", &T::duration_ms)};
};

template <>
struct Record<commands::helpers::AppSession> {
  using T = commands::helpers::AppSession;
  static constexpr std::string_view name = "AppSession";
  static constexpr auto fields = std::tuple{field("id", &T::id),
                                            field("appName", &T::app_name),
                                            field("bundleId", &T::bundle_id),
                                            field("sessionType", &T::session_type),
                                            field("startTime", &T::start_time),
                                            field("endTime", &T::end_time),
                                            field("durationMs", &T::duration_ms),
                                            field("date", &T::date),
                                            field("subApp", &T::sub_app),
                                            field("subAppContext", &T::sub_app_context),
                                            field("keystrokeCount", &T::keystroke_count),
                                            field("clickCount", &T::click_count),
                                            field("idlePeriods", &T::idle_periods),
                                            field("isBrowser", &T::is_browser),
                                            field("isIde", &T::is_ide)};
};

template <>
struct Record<commands::helpers::ActivityEvent> {
  using T = commands::helpers::ActivityEvent;
  static constexpr std::string_view name = "ActivityEvent";
  static constexpr auto fields = std::tuple{field("id", &T::id, Absent::Omit),
                                            field("type", &T::type),
                                            field("appName", &T::app_name),
                                            field("bundleId", &T::bundle_id),
                                            field("timestamp", &T::timestamp),
                                            field("date", &T::date),
                                            field("count", &T::count),
                                            field("metadata", &T::metadata, Absent::Omit),
                                            field("subApp", &T::sub_app, Absent::Omit),
                                            field("subAppContext", &T::sub_app_context, Absent::Omit),
                                            field("sessionId", &T::session_id, Absent::Omit)};
};

}  // namespace tamrix::support

namespace tamrix::commands::helpers {

Json idle_period_to_json(const IdlePeriod& period);
// Adds the member "idlePeriods" to `object`.
void write_idle_periods(Json& object, const std::vector<IdlePeriod>& periods);

Json session_to_json(const AppSession& session);
Json sessions_to_json(const std::vector<AppSession>& sessions);

Json event_to_json(const ActivityEvent& event);
Json events_to_json(const std::vector<ActivityEvent>& events);

}  // namespace tamrix::commands::helpers

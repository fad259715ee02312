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

  static constexpr std::string_view record_name = "IdlePeriod";
  static constexpr auto fields =
      std::tuple{field("id", &IdlePeriod::id), field("sessionId", &IdlePeriod::session_id),
                 field("startTime", &IdlePeriod::start_time), field("endTime", &IdlePeriod::end_time),
                 field("durationMs", &IdlePeriod::duration_ms)};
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

  static constexpr std::string_view record_name = "AppSession";
  static constexpr auto fields = std::tuple{field("id", &AppSession::id),
                                            field("appName", &AppSession::app_name),
                                            field("bundleId", &AppSession::bundle_id),
                                            field("sessionType", &AppSession::session_type),
                                            field("startTime", &AppSession::start_time),
                                            field("endTime", &AppSession::end_time),
                                            field("durationMs", &AppSession::duration_ms),
                                            field("date", &AppSession::date),
                                            field("subApp", &AppSession::sub_app),
                                            field("subAppContext", &AppSession::sub_app_context),
                                            field("keystrokeCount", &AppSession::keystroke_count),
                                            field("clickCount", &AppSession::click_count),
                                            field("idlePeriods", &AppSession::idle_periods),
                                            field("isBrowser", &AppSession::is_browser),
                                            field("isIde", &AppSession::is_ide)};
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

  static constexpr std::string_view record_name = "ActivityEvent";
  static constexpr auto fields = std::tuple{field("id", &ActivityEvent::id, Absent::Omit),
                                            field("type", &ActivityEvent::type),
                                            field("appName", &ActivityEvent::app_name),
                                            field("bundleId", &ActivityEvent::bundle_id),
                                            field("timestamp", &ActivityEvent::timestamp),
                                            field("date", &ActivityEvent::date),
                                            field("count", &ActivityEvent::count),
                                            field("metadata", &ActivityEvent::metadata, Absent::Omit),
                                            field("subApp", &ActivityEvent::sub_app, Absent::Omit),
                                            field("subAppContext", &ActivityEvent::sub_app_context, Absent::Omit),
                                            field("sessionId", &ActivityEvent::session_id, Absent::Omit)};
};

Json idle_period_to_json(const IdlePeriod& period);
// Adds the member "idlePeriods" to `object`.
void write_idle_periods(Json& object, const std::vector<IdlePeriod>& periods);

Json session_to_json(const AppSession& session);
Json sessions_to_json(const std::vector<AppSession>& sessions);

Json event_to_json(const ActivityEvent& event);
Json events_to_json(const std::vector<ActivityEvent>& events);

}  // namespace tamrix::commands::helpers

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
  TAMRIX_FIELDS(IdlePeriod, id, session_id, start_time, end_time, duration_ms);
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
  TAMRIX_FIELDS(AppSession, id, app_name, bundle_id, session_type, start_time, end_time, duration_ms, date, sub_app,
                sub_app_context, keystroke_count | not_stored, click_count | not_stored, idle_periods | not_stored,
                is_browser | not_stored, is_ide | not_stored);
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
  TAMRIX_FIELDS(ActivityEvent, id | omit, type, app_name, bundle_id, timestamp, date, count | not_stored,
                metadata | omit, sub_app | omit, sub_app_context | omit, session_id | omit);
};

Json idle_period_to_json(const IdlePeriod& period);
// Adds the member "idlePeriods" to `object`.
void write_idle_periods(Json& object, const std::vector<IdlePeriod>& periods);

Json session_to_json(const AppSession& session);

Json event_to_json(const ActivityEvent& event);
Json events_to_json(const std::vector<ActivityEvent>& events);

}  // namespace tamrix::commands::helpers

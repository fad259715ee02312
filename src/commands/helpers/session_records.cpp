#include "commands/helpers/session_records.h"

namespace tamrix::commands::helpers {
namespace {

template <typename T>
Json or_null(const std::optional<T>& v) {
  return v ? Json(*v) : Json(nullptr);
}

template <typename T>
void put_if(Json& object, const char* key, const std::optional<T>& v) {
  if (v) object[key] = *v;
}

}  // namespace

Json idle_period_to_json(const IdlePeriod& p) {
  return Json{{"id", p.id},
              {"sessionId", p.session_id},
              {"startTime", p.start_time},
              {"endTime", p.end_time},
              {"durationMs", p.duration_ms}};
}

void write_idle_periods(Json& object, const std::vector<IdlePeriod>& periods) {
  Json list = Json::array();
  for (const auto& p : periods) list.push_back(idle_period_to_json(p));
  object["idlePeriods"] = std::move(list);
}

Json session_to_json(const AppSession& s) {
  Json j = Json::object();
  j["id"] = s.id;
  j["appName"] = s.app_name;
  j["bundleId"] = s.bundle_id;
  j["sessionType"] = s.session_type;
  j["startTime"] = s.start_time;
  j["endTime"] = or_null(s.end_time);
  j["durationMs"] = or_null(s.duration_ms);
  j["date"] = s.date;
  j["subApp"] = or_null(s.sub_app);
  j["subAppContext"] = or_null(s.sub_app_context);
  j["keystrokeCount"] = s.keystroke_count;
  j["clickCount"] = s.click_count;
  write_idle_periods(j, s.idle_periods);
  j["isBrowser"] = s.is_browser;
  j["isIde"] = s.is_ide;
  return j;
}

Json sessions_to_json(const std::vector<AppSession>& sessions) {
  Json list = Json::array();
  for (const auto& s : sessions) list.push_back(session_to_json(s));
  return list;
}

Json event_to_json(const ActivityEvent& e) {
  Json j = Json::object();
  put_if(j, "id", e.id);
  j["type"] = e.type;
  j["appName"] = e.app_name;
  j["bundleId"] = e.bundle_id;
  j["timestamp"] = e.timestamp;
  j["date"] = e.date;
  j["count"] = e.count;
  put_if(j, "metadata", e.metadata);
  put_if(j, "subApp", e.sub_app);
  put_if(j, "subAppContext", e.sub_app_context);
  put_if(j, "sessionId", e.session_id);
  return j;
}

Json events_to_json(const std::vector<ActivityEvent>& events) {
  Json list = Json::array();
  for (const auto& e : events) list.push_back(event_to_json(e));
  return list;
}

}  // namespace tamrix::commands::helpers

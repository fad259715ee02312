#include "event_loops/capture_events.h"

#include <cmath>

namespace tamrix::event_loops {
namespace {

template <typename T>
Json or_null(const std::optional<T>& v) {
  return v ? Json(*v) : Json(nullptr);
}

std::string_view event_type(FocusEventKind kind) {
  switch (kind) {
    case FocusEventKind::AppSwitch: return "app";
    case FocusEventKind::WindowSwitch: return "window";
    case FocusEventKind::TitleChanged: return "title";
    case FocusEventKind::UrlChanged: return "url";
    case FocusEventKind::NothingInFront: break;  // never pushed
  }
  return "app";
}

}  // namespace

Json focus_changed_payload(const FocusEvent& e, int64_t timestamp) {
  Json j = Json::object();
  j["appName"] = e.app_name;
  j["bundleId"] = e.bundle_id;
  j["windowTitle"] = or_null(e.window_title);
  j["eventType"] = event_type(e.kind);
  j["timestamp"] = timestamp;
  return j;
}

Json tab_changed_payload(const std::string& browser, const std::string& bundle_id,
                         const std::optional<std::string>& domain, const std::string& title, const std::string& url,
                         int64_t timestamp) {
  Json j = Json::object();
  j["browser"] = browser;
  j["bundleId"] = bundle_id;
  j["domain"] = or_null(domain);
  j["title"] = title;
  j["url"] = url;
  j["timestamp"] = timestamp;
  return j;
}

Json limit_blocked_payload(const commands::goals::LimitBlock& block) {
  const auto& g = block.goal;
  Json j = Json::object();
  j["goalId"] = g.id;
  j["goalName"] = g.name;
  j["appName"] = block.app_name;
  j["bundleId"] = block.bundle_id;
  j["subApp"] = or_null(block.sub_app);
  j["targetType"] = g.target_type;
  j["targetDisplayName"] = g.target_display_name;
  j["subTargetDisplayName"] = or_null(g.sub_target_display_name);
  j["limitMs"] = g.limit_ms;
  j["currentMs"] = block.progress.current_ms;
  j["percentage"] = std::isfinite(block.progress.percentage) ? Json(block.progress.percentage) : Json(nullptr);
  j["period"] = g.period;
  j["allowExtensions"] = g.allow_extensions;
  j["timeWindowStart"] = or_null(g.time_window_start);
  j["timeWindowEnd"] = or_null(g.time_window_end);
  return j;
}

Json input_payload(uint64_t keystrokes, uint64_t clicks, const std::string& app_name, const std::string& bundle_id,
                   const std::optional<std::string>& sub_app, const std::optional<std::string>& sub_app_context,
                   int64_t timestamp) {
  Json j = Json::object();
  j["keystrokes"] = keystrokes;
  j["clicks"] = clicks;
  j["appName"] = app_name;
  j["bundleId"] = bundle_id;
  j["subApp"] = or_null(sub_app);
  j["subAppContext"] = or_null(sub_app_context);
  j["timestamp"] = timestamp;
  return j;
}

}  // namespace tamrix::event_loops

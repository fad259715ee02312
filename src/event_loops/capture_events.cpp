#include "event_loops/capture_events.h"

namespace tamrix::event_loops {
namespace {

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
  return support::to_json(
      FocusChangedPayload{e.app_name, e.bundle_id, e.window_title, std::string(event_type(e.kind)), timestamp});
}

Json tab_changed_payload(const std::string& browser, const std::string& bundle_id,
                         const std::optional<std::string>& domain, const std::string& title, const std::string& url,
                         int64_t timestamp) {
  return support::to_json(TabChangedPayload{browser, bundle_id, domain, title, url, timestamp});
}

Json input_payload(uint64_t keystrokes, uint64_t clicks, const std::string& app_name, const std::string& bundle_id,
                   const std::optional<std::string>& sub_app, const std::optional<std::string>& sub_app_context,
                   int64_t timestamp) {
  return support::to_json(InputPayload{keystrokes, clicks, app_name, bundle_id, sub_app, sub_app_context, timestamp});
}

}  // namespace tamrix::event_loops

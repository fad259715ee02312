#pragma once
// The WebKit settings every view of the program gets. Header only: the
// benchmarks' bare window uses them too, so that their floor weighs what the
// program's own settings weigh.
#include <webkit2/webkit2.h>

namespace tamrix::shell::gtk {

/** A new settings object for one view (the caller owns it). */
inline WebKitSettings* new_view_settings() {
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  // The pages are drawn without the GL compositor. Where GL is done in
  // software it cost the page process about 100 MiB and made every frame
  // several times slower to paint; nothing on these pages needs it.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  return settings;
}

/** A web context over `data`; the caller owns it. */
inline WebKitWebContext* new_web_context(WebKitWebsiteDataManager* data) {
  // The page process keeps what it once held (large report values, caches)
  // until it feels pressed; without a limit of its own it measures against
  // the whole machine and never does. Past a third of this it cleans up;
  // nothing is ever killed.
  WebKitMemoryPressureSettings* pressure = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(pressure, 1024);
  // Each look reads the page process's whole /proc smaps: 20-35 ms on the
  // program's page, every 30 s by default, the most a still page costs.
  // Memory that grows takes minutes to matter against this limit.
  webkit_memory_pressure_settings_set_poll_interval(pressure, 120);
  auto* context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data,
                                                 "memory-pressure-settings", pressure, nullptr));
  webkit_memory_pressure_settings_free(pressure);
  // One page of the program's own: no back-forward page cache, a small
  // memory cache.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  return context;
}

}  // namespace tamrix::shell::gtk

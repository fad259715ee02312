#pragma once
// Ends a GLib loop served by another thread.
#include <glib.h>

namespace tamrix::platform::linux {

// Queued on the loop's context: it ends the loop even when the loop has not
// begun to run yet.
inline void end_loop_soon(GMainContext* context, GMainLoop* loop) {
  GSource* quit = g_idle_source_new();
  g_source_set_callback(
      quit, [](gpointer loop) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
      },
      loop, nullptr);
  g_source_attach(quit, context);
  g_source_unref(quit);
}

}  // namespace tamrix::platform::linux

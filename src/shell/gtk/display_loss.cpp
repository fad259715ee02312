// The display going away (the X server or the compositor ended) ends the
// program in order, as a logout's SIGTERM does. GDK's own handling ends the
// process at once (an exit from its X handler, from its Wayland source on a
// failed read), leaving the open rows as they were: the loss is caught
// before that, the core closes what is open without touching a window, and
// the process ends.
#include "shell/gtk/display_loss.h"

#include <X11/Xlib.h>
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <poll.h>
#include <wayland-client-core.h>

#include <cstdio>
#include <cstdlib>

#include "support/log.h"

namespace tamrix::shell::gtk {
namespace {

constexpr const char* kTarget = "tamrix_lib::shell";

GtkShell::Impl* g_impl = nullptr;
Display* g_x_display = nullptr;
XIOErrorHandler g_previous_io = nullptr;

// Never returns: nothing of the display may be used again.
[[noreturn]] void end_after_loss(const char* what) {
  log::warn(kTarget, "{} - ending in order", what);
  if (g_impl && g_impl->run_event) g_impl->run_event(g_impl->self, RunEvent{RunEvent::Kind::DisplayLost, std::nullopt});
  std::fflush(nullptr);
  std::_Exit(0);
}

int on_x_io_error(Display* display) {
  if (display == g_x_display) end_after_loss("The connection to the X display was lost");
  // Another connection of the process: its own handling, once.
  thread_local bool forwarding = false;
  if (!g_previous_io || forwarding) return 0;
  forwarding = true;
  const int result = g_previous_io(display);
  forwarding = false;
  return result;
}

// Ready once the compositor's end of the connection is closed. Checked
// before GDK's own source (a higher priority), so that GDK neither flushes
// to nor reads from the dead connection first; the check is one poll of
// the socket per turn of the loop.
struct HangUpSource {
  GSource source;
  int fd;
};

bool hung_up(int fd) {
  pollfd p{fd, 0, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR));
}

gboolean hang_up_prepare(GSource* source, gint* timeout) {
  *timeout = -1;
  return hung_up(reinterpret_cast<HangUpSource*>(source)->fd);
}

gboolean hang_up_check(GSource* source) { return hung_up(reinterpret_cast<HangUpSource*>(source)->fd); }

gboolean hang_up_dispatch(GSource*, GSourceFunc, gpointer) {
  end_after_loss("The connection to the compositor was lost");
}

GSourceFuncs kHangUpFuncs = {hang_up_prepare, hang_up_check, hang_up_dispatch, nullptr, nullptr, nullptr};

}  // namespace

void watch_display_loss(GtkShell::Impl& impl) {
  g_impl = &impl;
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return;
  if (GDK_IS_X11_DISPLAY(display)) {
    g_x_display = gdk_x11_display_get_xdisplay(display);
    // GDK's handler, in front until now, only ends the process.
    XIOErrorHandler replaced = XSetIOErrorHandler(on_x_io_error);
    if (replaced != on_x_io_error) g_previous_io = replaced;
    return;
  }
  if (GDK_IS_WAYLAND_DISPLAY(display)) {
    auto* source = reinterpret_cast<HangUpSource*>(g_source_new(&kHangUpFuncs, sizeof(HangUpSource)));
    source->fd = wl_display_get_fd(gdk_wayland_display_get_wl_display(display));
    g_source_add_unix_fd(&source->source, source->fd, static_cast<GIOCondition>(G_IO_HUP | G_IO_ERR));
    g_source_set_priority(&source->source, G_PRIORITY_HIGH);
    g_source_attach(&source->source, nullptr);
    g_source_unref(&source->source);
  }
}

}  // namespace tamrix::shell::gtk

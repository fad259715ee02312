// gtest first: Xlib defines None, Bool and Status as macros.
#include <gtest/gtest.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "platform/linux/linux_platform.h"
#include "x_client.h"

namespace tamrix::platform::linux {
namespace {

constexpr Window kNeverExisted = 0x7ffff01;

// In the program GTK owns its own connection and its error traps, and its
// handlers are in place before the layer's. The layer's handlers go in
// front: GTK's traps must keep working, and an error on any connection
// must not end the process (Xlib's default handler exits).
TEST(XErrors, GtkTrapsKeepWorkingAndNoErrorEndsTheProcess) {
  if (!testkit::have_display()) GTEST_SKIP() << "needs an X display: run scripts/test-desktop.sh";
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  testkit::XClient x;
  x.clear_root();
  LinuxPlatform p;

  GdkDisplay* gdk = gdk_display_get_default();
  gdk_x11_display_error_trap_push(gdk);
  XWindowAttributes attributes;
  XGetWindowAttributes(GDK_DISPLAY_XDISPLAY(gdk), kNeverExisted, &attributes);
  EXPECT_EQ(gdk_x11_display_error_trap_pop(gdk), BadWindow);

  // The layer's own connections meet windows that are not there.
  x.set_client_lists({kNeverExisted});
  x.set_active(kNeverExisted);
  EXPECT_FALSE(p.front_application());
  EXPECT_FALSE(p.topmost_foreign_application());
  EXPECT_TRUE(p.running_applications().empty());
  EXPECT_FALSE(p.focused_window_layout(1));
  EXPECT_TRUE(p.wait_for_changes([](const Change&) {}, std::chrono::milliseconds(100)));

  // A connection nobody traps (another library's) reaches GTK's handler,
  // which warns and goes on.
  Display* other = XOpenDisplay(nullptr);
  ASSERT_TRUE(other);
  XGetWindowAttributes(other, kNeverExisted, &attributes);
  XSync(other, False);
  XCloseDisplay(other);

  EXPECT_TRUE(p.permitted());
  gdk_display_sync(gdk);
}

// GTK puts its own handlers in when it opens its display, whatever was
// there; its handler for a lost connection ends the process. When the
// layer connected first, waiting for changes puts the layer's back.
TEST(XErrors, TheLayerTakesItsErrorsBackFromAToolkitThatStartedLater) {
  if (!testkit::have_display()) GTEST_SKIP() << "needs an X display: run scripts/test-desktop.sh";
  LinuxPlatform p;
  auto mine = XDisplay::open();
  ASSERT_TRUE(mine);
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  EXPECT_TRUE(p.wait_for_changes([](const Change&) {}, std::chrono::milliseconds(10)));
  XWindowAttributes attributes;
  XGetWindowAttributes(mine->get(), kNeverExisted, &attributes);
  mine->sync();
  EXPECT_EQ(mine->error_count(), 1u);

  GdkDisplay* gdk = gdk_display_get_default();
  gdk_x11_display_error_trap_push(gdk);
  XGetWindowAttributes(GDK_DISPLAY_XDISPLAY(gdk), kNeverExisted, &attributes);
  EXPECT_EQ(gdk_x11_display_error_trap_pop(gdk), BadWindow);
}

}  // namespace
}  // namespace tamrix::platform::linux

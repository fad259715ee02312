#include <gtest/gtest.h>

#include <gio/gio.h>

#include <chrono>
#include <string>

#include "platform/wayland/compositor_report.h"
#include "private_bus.h"

namespace tamrix::platform::wayland {
namespace {

int64_t wall_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

struct Bus {
  testkit::PrivateBus daemon;
  GDBusConnection* program = daemon.connect();
  GDBusConnection* compositor = daemon.connect_as("org.kde.KWin");
  GDBusConnection* stranger = daemon.connect();
  ~Bus() {
    for (auto* c : {program, compositor, stranger})
      if (c) g_object_unref(c);
  }
  // The error text of the call, empty when it was answered.
  std::string call(GDBusConnection* from, const char* method, GVariant* args) const {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(from, g_dbus_connection_get_unique_name(program), kFrontWindowPath,
                                                  kFrontWindowInterface, method, args, nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    if (reply) g_variant_unref(reply);
    std::string text;
    if (error) {
      text = g_dbus_error_get_remote_error(error) ? g_dbus_error_get_remote_error(error) : error->message;
      g_error_free(error);
    }
    return text;
  }
};

// The compositor's word in both forms arrives whole and in order, its times
// kept in order and never ahead of now.
TEST(CompositorReport, TakesTheCompositorsReportsInOrderWithTheirTimes) {
  Bus bus;
  ASSERT_TRUE(bus.program && bus.compositor && bus.stranger) << "dbus-daemon is needed";
  auto report = CompositorReport::open(bus.program, "org.kde.KWin");
  ASSERT_TRUE(report);
  const int64_t now = wall_ms();
  const struct {
    const char* method;
    GVariant* args;
    std::string app_class, title;
    uint32_t pid;
    int64_t at_min, at_max;  // where the report's time must land
  } cases[] = {
      {"Front", g_variant_new("(ssux)", "org.gnome.TextEditor", "notes.txt - Text Editor", 20823u, now - 5000),
       "org.gnome.TextEditor", "notes.txt - Text Editor", 20823, now - 5000, now - 5000},
      // Before the previous report: taken as that report's time.
      {"FrontScripted", g_variant_new("(ssid)", "xterm", "X term", 31584, double(now - 9000)), "xterm", "X term", 31584,
       now - 5000, now - 5000},
      {"Front", g_variant_new("(ssux)", "foot", "~", 7u, 0), "foot", "~", 7, now, now + 5000},
      // From the future: now.
      {"FrontScripted", g_variant_new("(ssid)", "", "", 0, double(now + 3600000)), "", "", 0, now, now + 5000},
      {"FrontScripted", g_variant_new("(ssid)", "foot", "ünïcode ✓", -1, 0.0), "foot", "ünïcode ✓", 0, now,
       now + 5000},
  };
  for (const auto& c : cases) ASSERT_EQ(bus.call(bus.compositor, c.method, c.args), "") << c.method;
  const auto taken = report->take();
  ASSERT_EQ(taken.size(), std::size(cases));
  for (size_t i = 0; i < taken.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(taken[i].app_class, cases[i].app_class);
    EXPECT_EQ(taken[i].title, cases[i].title);
    EXPECT_EQ(taken[i].pid, cases[i].pid);
    EXPECT_GE(taken[i].at_ms, cases[i].at_min);
    EXPECT_LE(taken[i].at_ms, cases[i].at_max);
  }
  EXPECT_TRUE(report->take().empty());
}

// Any program on the session bus could otherwise invent the window in
// front: only the owner of the compositor's name is heard.
TEST(CompositorReport, RefusesEveryoneButTheCompositor) {
  Bus bus;
  ASSERT_TRUE(bus.program && bus.compositor && bus.stranger) << "dbus-daemon is needed";
  auto report = CompositorReport::open(bus.program, "org.kde.KWin");
  ASSERT_TRUE(report);
  EXPECT_EQ(bus.call(bus.stranger, "Front", g_variant_new("(ssux)", "org.gnome.TextEditor", "spoofed", 1u, 0)),
            kFrontWindowRefused);
  EXPECT_EQ(bus.call(bus.stranger, "FrontScripted", g_variant_new("(ssid)", "xterm", "spoofed", 1, 0.0)),
            kFrontWindowRefused);
  // Arguments of the wrong types never reach it either.
  EXPECT_NE(bus.call(bus.compositor, "Front", g_variant_new("(ssid)", "xterm", "x", 1, 0.0)), "");
  EXPECT_TRUE(report->take().empty());

  // Once the compositor is gone, its name owned by nobody, nobody is heard.
  GVariant* released = g_dbus_connection_call_sync(bus.compositor, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                   "org.freedesktop.DBus", "ReleaseName",
                                                   g_variant_new("(s)", "org.kde.KWin"), nullptr,
                                                   G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  ASSERT_TRUE(released);
  g_variant_unref(released);
  EXPECT_EQ(bus.call(bus.compositor, "Front", g_variant_new("(ssux)", "xterm", "spoofed", 1u, 0)), kFrontWindowRefused);
  EXPECT_EQ(bus.call(bus.stranger, "Front", g_variant_new("(ssux)", "xterm", "spoofed", 1u, 0)), kFrontWindowRefused);
  EXPECT_TRUE(report->take().empty());
}

}  // namespace
}  // namespace tamrix::platform::wayland

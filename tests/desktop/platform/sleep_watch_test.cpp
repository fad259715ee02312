// gtest first: Xlib defines None, Bool and Status as macros.
#include <gtest/gtest.h>

#include <gio/gio.h>

#include <cstdlib>
#include <functional>

#include "platform/linux/linux_platform.h"
#include "private_bus.h"
#include "program.h"
#include "x_client.h"

namespace tamrix::platform::linux {
namespace {

using namespace std::chrono_literals;

// A bus daemon of the test's own that plays the system bus, with logind's
// name owned by the test.
class FakeSystemBus {
 public:
  FakeSystemBus() : login_(bus_.connect_as("org.freedesktop.login1")) {}
  ~FakeSystemBus() {
    if (login_) g_object_unref(login_);
  }

  bool ready() const { return login_ != nullptr; }
  const std::string& address() const { return bus_.address(); }
  void prepare_for_sleep(bool going) {
    g_dbus_connection_emit_signal(login_, nullptr, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                  "PrepareForSleep", g_variant_new("(b)", going), nullptr);
    g_dbus_connection_flush_sync(login_, nullptr, nullptr);
  }

 private:
  testkit::PrivateBus bus_;
  GDBusConnection* login_ = nullptr;
};

// A laptop's night asleep was credited to whatever was in front: logind's
// word ends it at the moment the machine goes to sleep, and the front comes
// again once it woke.
TEST(SleepWatch, LogindsSleepEndsTheFrontAndItsWakeBringsItBack) {
  if (!testkit::have_display()) GTEST_SKIP() << "needs an X display: run scripts/test-desktop.sh";
  testkit::XClient x;
  x.clear_root();
  FakeSystemBus bus;
  ASSERT_TRUE(bus.ready());
  // Read by the platform's own thread when it connects: kept for its life.
  struct SystemBus {
    explicit SystemBus(const std::string& address) {
      if (const char* was = std::getenv("DBUS_SYSTEM_BUS_ADDRESS")) before = was;
      setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
    }
    ~SystemBus() {
      if (before) setenv("DBUS_SYSTEM_BUS_ADDRESS", before->c_str(), 1);
      else unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }
    std::optional<std::string> before;
  } system_bus(bus.address());
  std::optional<LinuxPlatform> platform;
  platform.emplace(nullptr, TAMRIX_ADDRESS_READER);

  const Window editor = x.create_window({"zzapp", "Zzapp", 40004, "notes.txt"});
  x.set_client_lists({editor});
  x.set_active(editor);
  std::vector<Change> changes;
  const auto sink = [&](const Change& c) { changes.push_back(c); };
  // Until a change of `kind` came; logind's word is said again while the
  // watch may not listen yet.
  const auto until = [&](Change::Kind kind, const std::function<void()>& say) {
    return testkit::eventually(
        [&] {
          if (say) say();
          platform->wait_for_changes(sink, 100ms);
          for (const auto& c : changes)
            if (c.kind == kind) return true;
          return false;
        },
        10s);
  };
  ASSERT_TRUE(until(Change::Kind::AppActivated, {}));
  changes.clear();
  const int64_t asleep_from = testkit::wall_ms();
  ASSERT_TRUE(until(Change::Kind::NothingInFront, [&] { bus.prepare_for_sleep(true); }));
  EXPECT_NEAR(static_cast<double>(changes.back().at_ms), static_cast<double>(asleep_from), 1000.0);
  changes.clear();
  ASSERT_TRUE(until(Change::Kind::AppActivated, [&] { bus.prepare_for_sleep(false); }));
  EXPECT_EQ(changes.back().app.bundle_id, "Zzapp");
  platform.reset();
}

}  // namespace
}  // namespace tamrix::platform::linux

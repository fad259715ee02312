#include "private_bus.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace tamrix::testkit {

PrivateBus::PrivateBus() {
  int out[2];
  if (pipe(out) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(out[1], STDOUT_FILENO);
    execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  char address[512] = {};
  for (size_t n = 0; n < sizeof address - 1;) {
    const ssize_t got = read(out[0], address + n, sizeof address - 1 - n);
    if (got <= 0 || memchr(address + n, '\n', static_cast<size_t>(got))) break;
    n += static_cast<size_t>(got);
  }
  close(out[0]);
  address_ = std::string(address, strcspn(address, "\n"));
}

PrivateBus::~PrivateBus() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

GDBusConnection* PrivateBus::connect() const {
  if (!ready()) return nullptr;
  GError* error = nullptr;
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      address_.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  g_clear_error(&error);
  return bus;
}

GDBusConnection* PrivateBus::connect_as(const char* name) const {
  GDBusConnection* bus = connect();
  if (!bus) return nullptr;
  GError* error = nullptr;
  GVariant* owned = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "RequestName", g_variant_new("(su)", name, 0u),
                                                G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
  g_clear_error(&error);
  guint32 result = 0;
  if (owned) {
    g_variant_get(owned, "(u)", &result);
    g_variant_unref(owned);
  }
  // 1: the primary owner now.
  if (result != 1) {
    g_object_unref(bus);
    return nullptr;
  }
  return bus;
}

}  // namespace tamrix::testkit

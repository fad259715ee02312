#include "platform/wayland/compositor_report.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "platform/linux/loop_end.h"
#include "support/clock.h"
#include "support/log.h"
#include "support/thread_name.h"

namespace tamrix::platform::wayland {

constexpr std::string_view kTarget = "tamrix_lib::platform::wayland";

namespace {

constexpr const char* kIntrospection = R"(<node>
  <interface name="org.tamrix.FrontWindow">
    <method name="Front">
      <arg name="app_class" type="s" direction="in"/>
      <arg name="title" type="s" direction="in"/>
      <arg name="pid" type="u" direction="in"/>
      <arg name="at_ms" type="x" direction="in"/>
    </method>
    <method name="FrontScripted">
      <arg name="app_class" type="s" direction="in"/>
      <arg name="title" type="s" direction="in"/>
      <arg name="pid" type="i" direction="in"/>
      <arg name="at_ms" type="d" direction="in"/>
    </method>
  </interface>
</node>)";

// The unique name that owns `name` now; empty when nobody does.
std::string owner_of(GDBusConnection* bus, const std::string& name) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "GetNameOwner", g_variant_new("(s)", name.c_str()),
                                                G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
  g_clear_error(&error);
  if (!reply) return {};
  const gchar* owner = nullptr;
  g_variant_get(reply, "(&s)", &owner);
  std::string out = owner ? owner : "";
  g_variant_unref(reply);
  return out;
}

}  // namespace

struct CompositorReport::Call {
  static void method(GDBusConnection* bus, const gchar* sender, const gchar*, const gchar*, const gchar* method,
                     GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto& self = *static_cast<CompositorReport*>(data);
    if (!sender || owner_of(bus, self.compositor_name_) != sender) {
      log::warn(kTarget, "Refused a report of the window in front from {}: only {} may send one",
                sender ? sender : "an unnamed caller", self.compositor_name_);
      g_dbus_method_invocation_return_dbus_error(
          invocation, kFrontWindowRefused, ("only " + self.compositor_name_ + " may say which window is in front").c_str());
      return;
    }
    FrontReport report;
    const gchar* app_class = nullptr;
    const gchar* title = nullptr;
    if (std::string_view(method) == "Front") {
      gint64 at = 0;
      g_variant_get(parameters, "(&s&sux)", &app_class, &title, &report.pid, &at);
      report.at_ms = at;
    } else {
      gint32 pid = 0;
      gdouble at = 0;
      g_variant_get(parameters, "(&s&sid)", &app_class, &title, &pid, &at);
      report.pid = pid > 0 ? static_cast<uint32_t>(pid) : 0;
      report.at_ms = std::isfinite(at) && at > 0 && at < 9e15 ? static_cast<int64_t>(at) : 0;
    }
    report.app_class = app_class;
    report.title = title;
    self.accept(std::move(report));
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }
  static constexpr GDBusInterfaceVTable kVTable{method, nullptr, nullptr, {}};
};

std::unique_ptr<CompositorReport> CompositorReport::open(GDBusConnection* bus, std::string compositor_name) {
  std::unique_ptr<CompositorReport> report(new CompositorReport(bus, std::move(compositor_name)));
  if (report->wake_read_ < 0) return nullptr;
  GError* error = nullptr;
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, &error);
  // Calls are served on the report's own thread, never on the caller's loop.
  g_main_context_push_thread_default(report->context_);
  report->registration_ = g_dbus_connection_register_object(bus, kFrontWindowPath, node->interfaces[0], &Call::kVTable,
                                                            report.get(), nullptr, &error);
  g_main_context_pop_thread_default(report->context_);
  g_dbus_node_info_unref(node);
  if (!report->registration_) {
    log::error(kTarget, "Cannot take reports of the window in front on the session bus: {}", error->message);
    g_clear_error(&error);
    return nullptr;
  }
  report->thread_ = std::thread([r = report.get()] {
    support::name_this_thread("front reports");
    g_main_context_push_thread_default(r->context_);
    g_main_loop_run(r->loop_);
    g_main_context_pop_thread_default(r->context_);
  });
  return report;
}

CompositorReport::CompositorReport(GDBusConnection* bus, std::string compositor_name)
    : bus_(G_DBUS_CONNECTION(g_object_ref(bus))),
      compositor_name_(std::move(compositor_name)),
      context_(g_main_context_new()),
      loop_(g_main_loop_new(context_, FALSE)) {
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
    wake_read_ = wake[0];
    wake_write_ = wake[1];
  }
}

CompositorReport::~CompositorReport() {
  if (registration_) g_dbus_connection_unregister_object(bus_, registration_);
  if (thread_.joinable()) {
    linux::end_loop_soon(context_, loop_);
    thread_.join();
  }
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
  g_object_unref(bus_);
  if (wake_read_ >= 0) close(wake_read_);
  if (wake_write_ >= 0) close(wake_write_);
}

void CompositorReport::accept(FrontReport report) {
  {
    std::lock_guard lock(mutex_);
    const int64_t now = support::clock().now_ms();
    if (report.at_ms <= 0 || report.at_ms > now) report.at_ms = now;
    report.at_ms = std::max(report.at_ms, last_at_ms_);
    last_at_ms_ = report.at_ms;
    waiting_.push_back(std::move(report));
  }
  [[maybe_unused]] auto written = write(wake_write_, "r", 1);
}

std::vector<FrontReport> CompositorReport::take() {
  char drained[64];
  while (read(wake_read_, drained, sizeof drained) > 0) {
  }
  std::lock_guard lock(mutex_);
  std::vector<FrontReport> out(std::make_move_iterator(waiting_.begin()), std::make_move_iterator(waiting_.end()));
  waiting_.clear();
  return out;
}

}  // namespace tamrix::platform::wayland

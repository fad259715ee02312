#include "platform/linux/sleep_watch.h"

#include "platform/linux/loop_end.h"
#include "support/log.h"
#include "support/thread_name.h"

namespace tamrix::platform::linux {
namespace {

void on_prepare_for_sleep(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                          gpointer data) {
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return;
  gboolean going = FALSE;
  g_variant_get(parameters, "(b)", &going);
  (*static_cast<std::function<void(bool)>*>(data))(going);
}

}  // namespace

SleepWatch::SleepWatch(std::function<void(bool)> listener)
    : listener_(std::move(listener)), context_(g_main_context_new()), loop_(g_main_loop_new(context_, FALSE)) {
  thread_ = std::thread([this] {
    support::name_this_thread("sleep watch");
    run();
  });
}

SleepWatch::~SleepWatch() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  end_loop_soon(context_, loop_);
  thread_.join();
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
}

void SleepWatch::run() {
  g_main_context_push_thread_default(context_);
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
  if (!bus) {
    g_clear_error(&error);
    g_main_context_pop_thread_default(context_);
    return;
  }
  const guint subscription = g_dbus_connection_signal_subscribe(
      bus, "org.freedesktop.login1", "org.freedesktop.login1.Manager", "PrepareForSleep", "/org/freedesktop/login1",
      nullptr, G_DBUS_SIGNAL_FLAGS_NONE, on_prepare_for_sleep, &listener_, nullptr);
  log::debug("tamrix_lib::platform::linux::sleep", "Listening for the system's sleep and wake");
  {
    std::unique_lock lock(mutex_);
    if (!stopping_) {
      lock.unlock();
      g_main_loop_run(loop_);
    }
  }
  g_dbus_connection_signal_unsubscribe(bus, subscription);
  g_object_unref(bus);
  g_main_context_pop_thread_default(context_);
}

}  // namespace tamrix::platform::linux

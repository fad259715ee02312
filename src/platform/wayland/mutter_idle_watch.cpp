#include "platform/wayland/mutter_idle_watch.h"

#include <gio/gio.h>

#include <mutex>
#include <utility>

#include "support/log.h"

namespace tamrix::platform::wayland {
namespace {

constexpr std::string_view kTarget = "tamrix_lib::platform::gnome";
constexpr const char* kName = "org.gnome.Mutter.IdleMonitor";
constexpr const char* kPath = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr const char* kInterface = "org.gnome.Mutter.IdleMonitor";
constexpr int kCallMs = 2000;

}  // namespace

struct MutterIdleWatch::State {
  GDBusConnection* bus = nullptr;
  guint subscription = 0;
  std::mutex mutex;
  std::function<void()> changed;
  guint32 idle_id = 0, active_id = 0;  // mutter's ids; 0: none

  ~State() {
    if (bus) g_object_unref(bus);
  }

  // A watch's id, or 0 with the reason logged.
  guint32 add(const char* method, GVariant* args) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus, kName, kPath, kInterface, method, args, G_VARIANT_TYPE("(u)"),
                                                  G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallMs, nullptr, &error);
    if (!reply) {
      log::debug(kTarget, "{}.{}: {}", kInterface, method, error ? error->message : "no answer");
      g_clear_error(&error);
      return 0;
    }
    guint32 id = 0;
    g_variant_get(reply, "(u)", &id);
    g_variant_unref(reply);
    return id;
  }

  void remove(guint32 id) {
    if (id == 0) return;
    g_dbus_connection_call(bus, kName, kPath, kInterface, "RemoveWatch", g_variant_new("(u)", id), nullptr,
                           G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallMs, nullptr, nullptr, nullptr);
  }

  // Mutter ends a watch for activity once it went off; the next idle time
  // needs no new one, the idle watch stays.
  static void active_added(GObject* bus, GAsyncResult* result, gpointer data) {
    auto* held = static_cast<std::shared_ptr<State>*>(data);
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr);
    if (reply) {
      guint32 id = 0;
      g_variant_get(reply, "(u)", &id);
      g_variant_unref(reply);
      std::lock_guard lock((*held)->mutex);
      (*held)->active_id = id;
    }
    delete held;
  }

  static void fired(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* args,
                    gpointer data) {
    auto& self = *static_cast<std::shared_ptr<State>*>(data);
    guint32 id = 0;
    g_variant_get(args, "(u)", &id);
    std::function<void()> changed;
    {
      std::lock_guard lock(self->mutex);
      if (id == 0 || (id != self->idle_id && id != self->active_id)) return;
      if (id == self->idle_id)
        g_dbus_connection_call(self->bus, kName, kPath, kInterface, "AddUserActiveWatch", nullptr,
                               G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallMs, nullptr, active_added,
                               new std::shared_ptr<State>(self));
      else self->active_id = 0;
      changed = self->changed;
    }
    if (changed) changed();
  }
};

std::unique_ptr<MutterIdleWatch> MutterIdleWatch::open() {
  auto state = std::make_shared<State>();
  state->bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!state->bus) return nullptr;
  // Delivered through the default main context: the thread asking has none.
  state->subscription = g_dbus_connection_signal_subscribe(
      state->bus, kName, kInterface, "WatchFired", kPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, State::fired,
      new std::shared_ptr<State>(state), [](gpointer held) { delete static_cast<std::shared_ptr<State>*>(held); });
  return std::unique_ptr<MutterIdleWatch>(new MutterIdleWatch(std::move(state)));
}

MutterIdleWatch::~MutterIdleWatch() {
  {
    std::lock_guard lock(state_->mutex);
    state_->changed = nullptr;
    state_->remove(std::exchange(state_->idle_id, 0));
    state_->remove(std::exchange(state_->active_id, 0));
  }
  g_dbus_connection_signal_unsubscribe(state_->bus, state_->subscription);
}

bool MutterIdleWatch::watch(int64_t threshold_ms, std::function<void()> changed) {
  // Held throughout, so that a watch going off meanwhile meets its own id.
  std::lock_guard lock(state_->mutex);
  state_->remove(std::exchange(state_->idle_id, 0));
  state_->remove(std::exchange(state_->active_id, 0));
  state_->changed = std::move(changed);
  state_->idle_id = state_->add("AddIdleWatch", g_variant_new("(t)", static_cast<guint64>(threshold_ms)));
  if (state_->idle_id == 0) return false;
  // The idle watch goes off only as the threshold is reached: away already,
  // the user's return is what comes next.
  if (const auto now = idle_ms(); now && *now >= threshold_ms)
    state_->active_id = state_->add("AddUserActiveWatch", nullptr);
  return true;
}

std::optional<int64_t> MutterIdleWatch::idle_ms() const {
  GVariant* now = g_dbus_connection_call_sync(state_->bus, kName, kPath, kInterface, "GetIdletime", nullptr,
                                              G_VARIANT_TYPE("(t)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallMs, nullptr,
                                              nullptr);
  if (!now) return std::nullopt;
  guint64 idle = 0;
  g_variant_get(now, "(t)", &idle);
  g_variant_unref(now);
  return static_cast<int64_t>(idle);
}

}  // namespace tamrix::platform::wayland

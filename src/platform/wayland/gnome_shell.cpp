#include "platform/wayland/gnome_shell.h"

#include <gio/gio.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/paths.h"
#include "support/json.h"
#include "support/log.h"

namespace tamrix::platform::wayland {
namespace {

constexpr std::string_view kTarget = "tamrix_lib::platform::gnome";
constexpr const char* kShell = "org.gnome.Shell";
constexpr const char* kShellPath = "/org/gnome/Shell";
constexpr const char* kExtensions = "org.gnome.Shell.Extensions";
constexpr int kCallMs = 2000;
// GNOME Shell's number for an extension that runs.
constexpr double kEnabled = 1;

struct Unref {
  void operator()(GVariant* v) const { g_variant_unref(v); }
};
using Variant = std::unique_ptr<GVariant, Unref>;

GDBusConnection* session_bus() {
  // The process's shared connection, kept for its life.
  static GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  return bus;
}

Variant call(const char* name, const char* path, const char* interface, const char* method, GVariant* args,
             const char* reply_type) {
  GDBusConnection* bus = session_bus();
  if (!bus) {
    if (args) g_variant_unref(g_variant_ref_sink(args));
    return nullptr;
  }
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(bus, name, path, interface, method, args,
                                                reply_type ? G_VARIANT_TYPE(reply_type) : nullptr,
                                                G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallMs, nullptr, &error);
  if (!reply) {
    log::debug(kTarget, "{}.{}: {}", interface, method, error ? error->message : "no answer");
    g_clear_error(&error);
  }
  return Variant(reply);
}

Variant shell_property(const char* interface, const char* name) {
  auto reply = call(kShell, kShellPath, "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", interface, name),
                    "(v)");
  if (!reply) return nullptr;
  GVariant* value = nullptr;
  g_variant_get(reply.get(), "(v)", &value);
  return Variant(value);
}

// GSettings aborts the process on a schema it lacks: look first.
GSettings* settings_of(const char* schema_id, const char* path = nullptr) {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, schema_id, TRUE) : nullptr;
  if (!schema) return nullptr;
  GSettings* settings = g_settings_new_full(schema, nullptr, path);
  g_settings_schema_unref(schema);
  return settings;
}

std::vector<std::string> strings(GSettings* settings, const char* key) {
  std::vector<std::string> out;
  gchar** values = g_settings_get_strv(settings, key);
  for (gchar** v = values; v && *v; ++v) out.emplace_back(*v);
  g_strfreev(values);
  return out;
}

void set_strings(GSettings* settings, const char* key, const std::vector<std::string>& values) {
  std::vector<const gchar*> raw;
  for (const auto& v : values) raw.push_back(v.c_str());
  raw.push_back(nullptr);
  g_settings_set_strv(settings, key, raw.data());
}

bool write_whole(const std::filesystem::path& path, std::string_view text, std::string& error) {
  const auto temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      error = "cannot write " + temporary;
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) error = "cannot replace " + path.string() + ": " + ec.message();
  return !ec;
}

std::optional<std::string> read_whole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Switched on for the next login, and at once where the shell knows it.
void switch_extension_on() {
  const std::string uuid(kExtensionUuid);
  if (GSettings* shell = settings_of("org.gnome.shell")) {
    auto on = strings(shell, "enabled-extensions");
    if (std::find(on.begin(), on.end(), uuid) == on.end()) {
      on.push_back(uuid);
      set_strings(shell, "enabled-extensions", on);
    }
    auto off = strings(shell, "disabled-extensions");
    if (std::erase(off, uuid)) set_strings(shell, "disabled-extensions", off);
    g_object_unref(shell);
    g_settings_sync();
  } else {
    log::warn(kTarget, "GNOME Shell's settings schema is not installed: the extension is not switched on");
  }
  call(kShell, kShellPath, kExtensions, "EnableExtension", g_variant_new("(s)", uuid.c_str()), "(b)");
}

}  // namespace

std::filesystem::path user_extension_folder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  std::filesystem::path base;
  if (data && *data == '/') base = data;
  else base = home_dir().value_or("/") / ".local" / "share";
  return base / "gnome-shell" / "extensions" / std::string(kExtensionUuid);
}

std::optional<std::string> place_extension(const std::filesystem::path& folder, const ExtensionFiles& files) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return "cannot make " + folder.string() + ": " + ec.message();
  for (const auto& [name, text] : {std::pair{"extension.js", files.extension_js}, {"metadata.json", files.metadata_json}}) {
    const auto path = folder / name;
    if (read_whole(path) == std::string(text)) continue;
    std::string error;
    if (!write_whole(path, text, error)) return error;
  }
  return std::nullopt;
}

std::optional<GnomeShell> GnomeShell::find() {
  auto owned = call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                    g_variant_new("(s)", kShell), "(b)");
  gboolean has = FALSE;
  if (owned) g_variant_get(owned.get(), "(b)", &has);
  if (!has) return std::nullopt;
  int major = 0;
  if (auto version = shell_property(kShell, "ShellVersion"); version && g_variant_is_of_type(version.get(), G_VARIANT_TYPE_STRING))
    major = std::atoi(g_variant_get_string(version.get(), nullptr));
  const auto data = app_data_dir();
  return GnomeShell(major, data ? *data / "gnome-shell.json" : std::filesystem::path());
}

void GnomeShell::install_extension() const {
  const auto folder = user_extension_folder();
  if (auto failed = place_extension(folder, extension_files(major_)))
    log::warn(kTarget, "Failed to put the GNOME Shell extension in place: {}", *failed);
  else log::info(kTarget, "GNOME Shell {}: the extension is in {}", major_, folder.string());
}

std::optional<bool> GnomeShell::stored_answer() const {
  const auto text = read_whole(answer_file_);
  if (!text) return std::nullopt;
  const auto stored = Json::parse(*text, nullptr, false);
  if (!stored.is_object() || !stored.contains("extension") || !stored["extension"].is_boolean()) {
    log::warn(kTarget, "{} is unreadable: the user is asked again", answer_file_.string());
    return std::nullopt;
  }
  return stored["extension"].get<bool>();
}

ExtensionState GnomeShell::extension_state() const {
  const auto allowed = stored_answer();
  if (!allowed) return ExtensionState::NotAsked;
  if (!*allowed) return ExtensionState::Declined;
  if (auto info = call(kShell, kShellPath, kExtensions, "GetExtensionInfo",
                       g_variant_new("(s)", std::string(kExtensionUuid).c_str()), "(a{sv})")) {
    GVariant* fields = g_variant_get_child_value(info.get(), 0);
    double state = 0;
    const bool known = g_variant_lookup(fields, "state", "d", &state);
    g_variant_unref(fields);
    if (known && state == kEnabled) return ExtensionState::Active;
  }
  if (auto on = shell_property(kExtensions, "UserExtensionsEnabled");
      on && g_variant_is_of_type(on.get(), G_VARIANT_TYPE_BOOLEAN) && !g_variant_get_boolean(on.get()))
    return ExtensionState::ExtensionsOff;
  return ExtensionState::NeedsLogin;
}

ExtensionState GnomeShell::answer(bool allow, const std::string& toggle_command) const {
  std::string error;
  if (!write_whole(answer_file_, Json{{"extension", allow}}.dump() + "\n", error))
    log::warn(kTarget, "Failed to keep the answer: {}", error);
  if (allow) renew(toggle_command);
  const auto state = extension_state();
  log::info(kTarget, "The GNOME Shell extension is {}", allow ? (state == ExtensionState::Active ? "running" : "allowed")
                                                              : "declined");
  return state;
}

void GnomeShell::renew(const std::string& toggle_command) const {
  if (stored_answer() != true) return;
  switch_extension_on();
  if (auto failed = bind_custom_key("Tamrix", "<Control><Shift>o", toggle_command))
    log::warn(kTarget, "The shortcut is not bound: {}", *failed);
}

std::optional<std::string> bind_custom_key(const std::string& name, const std::string& accelerator,
                                           const std::string& command) {
  constexpr const char* kList = "org.gnome.settings-daemon.plugins.media-keys";
  constexpr const char* kBase = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/";
  GSettings* list = settings_of(kList);
  if (!list) return std::string("GNOME's keybinding settings (") + kList + ") are not installed";
  std::string id;
  for (char c : name) id += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string path = kBase + id + "/";
  GSettings* binding = settings_of("org.gnome.settings-daemon.plugins.media-keys.custom-keybinding", path.c_str());
  if (!binding) {
    g_object_unref(list);
    return std::string("GNOME's custom keybinding schema is not installed");
  }
  g_settings_set_string(binding, "name", name.c_str());
  g_settings_set_string(binding, "command", command.c_str());
  g_settings_set_string(binding, "binding", accelerator.c_str());
  auto paths = strings(list, "custom-keybindings");
  if (std::find(paths.begin(), paths.end(), path) == paths.end()) {
    paths.push_back(path);
    set_strings(list, "custom-keybindings", paths);
  }
  g_object_unref(binding);
  g_object_unref(list);
  g_settings_sync();
  return std::nullopt;
}

}  // namespace tamrix::platform::wayland

// Desktop notifications (libnotify).
#include <libnotify/notify.h>

#include "shell/gtk/impl.h"

namespace tamrix::shell::gtk {
namespace {

// A notification body as the server shows it plain: servers that read markup
// in bodies (nearly all) would render a program's name holding "<b>" or
// "<img>" as markup, so there it is escaped.
std::string plain_body(const std::string& body) {
  GList* caps = notify_get_server_caps();
  const bool markup = g_list_find_custom(caps, "body-markup", reinterpret_cast<GCompareFunc>(g_strcmp0)) != nullptr;
  g_list_free_full(caps, g_free);
  if (!markup) return body;
  gchar* escaped = g_markup_escape_text(body.c_str(), static_cast<gssize>(body.size()));
  std::string out(escaped);
  g_free(escaped);
  return out;
}

// The program's icon by its name in the icon theme, where an installed copy
// put it; otherwise (a run from its build) the image, as a file of this session.
std::string notification_icon(GtkShell::Impl& impl) {
  const std::string& name = impl.context.identity.bundle_id;
  if (gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), name.c_str())) return name;
  if (impl.context.window_icons.empty()) return name;
  const std::string file = session_folder(impl) + "/" + name + ".png";
  if (g_file_test(file.c_str(), G_FILE_TEST_EXISTS)) return file;
  const auto png = impl.context.window_icons.back();
  if (!g_file_set_contents(file.c_str(), png.data(), static_cast<gssize>(png.size()), nullptr)) return name;
  return file;
}

}  // namespace

Outcome GtkShell::notify(std::string_view title, std::string_view body, std::string_view sound) {
  return impl_->sync([&]() -> Outcome {
    if (!impl_->plugins.count(Plugin::Notification)) return plugin_missing("notification");
    const std::string t(title), b = plain_body(std::string(body));
    NotifyNotification* n = notify_notification_new(t.c_str(), b.c_str(), notification_icon(*impl_).c_str());
    // The sound naming scheme of desktop notifications has no "default"; its
    // ordinary notification sound is "message-new-instant".
    if (!sound.empty()) {
      const std::string name = sound == "default" ? "message-new-instant" : std::string(sound);
      notify_notification_set_hint(n, "sound-name", g_variant_new_string(name.c_str()));
    }
    GError* error = nullptr;
    const bool shown = notify_notification_show(n, &error);
    g_object_unref(n);
    if (!shown) return take_error(error, "the notification was not shown");
    return std::nullopt;
  });
}

}  // namespace tamrix::shell::gtk

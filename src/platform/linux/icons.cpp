#include "platform/linux/icons.h"

#include <X11/Xatom.h>
#include <gio/gdesktopappinfo.h>
#include <gtk/gtk.h>

#include <mutex>
#include <string>

#include "platform/linux/desktop_apps.h"
#include "platform/linux/window_properties.h"
#include "platform/linux/window_app.h"

namespace tamrix::platform::linux {
namespace {

constexpr int kIconSize = 128;
constexpr unsigned long kMaxSide = 1024;  // a window may claim anything

std::optional<std::vector<unsigned char>> to_png(GdkPixbuf* pixbuf) {
  gchar* buffer = nullptr;
  gsize size = 0;
  const bool saved = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr);
  std::optional<std::vector<unsigned char>> out;
  if (saved && buffer && size > 0) out.emplace(buffer, buffer + size);
  g_free(buffer);
  return out;
}

// The theme is not tied to a screen, so it can be used off the main thread
// (under this mutex); it follows hicolor and the default themes.
std::optional<std::vector<unsigned char>> themed_icon_png(GIcon* icon) {
  static std::mutex mutex;
  static GtkIconTheme* theme = gtk_icon_theme_new();
  std::lock_guard lock(mutex);
  GtkIconInfo* info = gtk_icon_theme_lookup_by_gicon(theme, icon, kIconSize, GTK_ICON_LOOKUP_FORCE_SIZE);
  if (!info) return std::nullopt;
  GdkPixbuf* pixbuf = gtk_icon_info_load_icon(info, nullptr);
  g_object_unref(info);
  if (!pixbuf) return std::nullopt;
  auto out = to_png(pixbuf);
  g_object_unref(pixbuf);
  return out;
}

}  // namespace

std::optional<std::vector<unsigned char>> desktop_icon_png(std::string_view bundle_id) {
  const auto id = desktop_id_for_identity(bundle_id);
  if (!id) return std::nullopt;
  GDesktopAppInfo* info = g_desktop_app_info_new((*id + ".desktop").c_str());
  if (!info) return std::nullopt;
  std::optional<std::vector<unsigned char>> out;
  if (GIcon* icon = g_app_info_get_icon(G_APP_INFO(info))) out = themed_icon_png(icon);
  g_object_unref(info);
  return out;
}

std::optional<std::vector<unsigned char>> window_icon_png(const std::vector<unsigned long>& items) {
  size_t best = 0, best_w = 0, best_h = 0;
  for (size_t at = 0; at + 2 <= items.size();) {
    const unsigned long w = items[at], h = items[at + 1];
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide || items.size() - at - 2 < w * h) break;
    if (w * h > best_w * best_h) {
      best = at + 2;
      best_w = w;
      best_h = h;
    }
    at += 2 + w * h;
  }
  if (best_w == 0) return std::nullopt;
  std::vector<guchar> rgba(best_w * best_h * 4);
  for (size_t i = 0; i < best_w * best_h; ++i) {
    const unsigned long argb = items[best + i];
    rgba[i * 4 + 0] = static_cast<guchar>(argb >> 16);
    rgba[i * 4 + 1] = static_cast<guchar>(argb >> 8);
    rgba[i * 4 + 2] = static_cast<guchar>(argb);
    rgba[i * 4 + 3] = static_cast<guchar>(argb >> 24);
  }
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(best_w),
                                               static_cast<int>(best_h), static_cast<int>(best_w * 4), nullptr,
                                               nullptr);
  if (!pixbuf) return std::nullopt;
  auto out = to_png(pixbuf);
  g_object_unref(pixbuf);
  return out;
}

std::optional<std::vector<unsigned char>> window_icon_png_of(XDisplay& x, std::string_view bundle_id) {
  for (Window w : root_window_list(x, "_NET_CLIENT_LIST")) {
    auto app = describe_window(x, w);
    if (!app || app->bundle_id != bundle_id) continue;
    if (auto items = read_cardinals(x, w, x.atom("_NET_WM_ICON"), XA_CARDINAL, 16 << 20))
      if (auto png = window_icon_png(*items)) return png;
  }
  return std::nullopt;
}

}  // namespace tamrix::platform::linux

#include "platform/desktop_entry.h"

#include <gio/gdesktopappinfo.h>

#include <string>

#include "platform/app_identity.h"
#include "support/log.h"
#include "support/utf8.h"

namespace tamrix::platform {
namespace {

constexpr std::string_view kTarget = "tamrix_lib::platform::desktop_entry";
constexpr std::string_view kSuffix = ".desktop";

// A localised key of the entry; empty when missing.
std::string locale_string(GDesktopAppInfo* info, const char* key) {
  gchar* value = g_desktop_app_info_get_locale_string(info, key);
  std::string out = value ? support::sanitize_utf8(value) : std::string();
  g_free(value);
  return out;
}

}  // namespace

std::optional<BundleInfo> read_desktop_entry(const std::filesystem::path& path) {
  const std::string text = support::sanitize_utf8(path.string());
  if (!std::string_view(text).ends_with(kSuffix)) {
    log::warn(kTarget, "Invalid app path (must end with .desktop): {}", text);
    return std::nullopt;
  }
  GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(path.c_str());
  if (!info) {
    log::warn(kTarget, "Could not read bundle info from: {}", text);
    return std::nullopt;
  }
  BundleInfo out;
  out.name = locale_string(info, "X-GNOME-FullName");
  if (out.name.empty()) out.name = locale_string(info, "Name");
  g_object_unref(info);

  const std::string file = support::sanitize_utf8(path.filename().string());
  const std::string desktop_id = file.substr(0, file.size() - kSuffix.size());
  if (desktop_id.empty()) {
    log::warn(kTarget, "App has no bundle ID: {}", text);
    return std::nullopt;
  }
  out.bundle_id = application_identity(desktop_id, {});
  return out;
}

}  // namespace tamrix::platform

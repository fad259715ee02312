#include "platform/linux/desktop_apps.h"

#include <gio/gdesktopappinfo.h>
#include <strings.h>

#include <map>
#include <mutex>
#include <utility>

#include "platform/app_identity.h"
#include "support/utf8.h"

namespace tamrix::platform::linux {
namespace {

constexpr std::string_view kSuffix = ".desktop";

std::string id_of(GAppInfo* info) {
  const char* id = g_app_info_get_id(info);
  std::string out = id ? support::sanitize_utf8(id) : std::string();
  if (std::string_view(out).ends_with(kSuffix)) out.resize(out.size() - kSuffix.size());
  return out;
}

DesktopApp describe(GAppInfo* info) {
  const char* name = g_app_info_get_name(info);
  return {id_of(info), name ? support::sanitize_utf8(name) : std::string()};
}

// Every installed entry, released by the destructor.
struct AllApps {
  GList* list = g_app_info_get_all();
  ~AllApps() { g_list_free_full(list, g_object_unref); }
};

std::optional<DesktopApp> by_startup_class(std::string_view wm_class, std::string_view wm_instance) {
  AllApps all;
  // Exact matches win over matches that differ only in case.
  for (bool exact : {true, false}) {
    for (auto name : {wm_class, wm_instance}) {
      if (name.empty()) continue;
      const std::string wanted(name);
      for (GList* l = all.list; l; l = l->next) {
        if (!G_IS_DESKTOP_APP_INFO(l->data)) continue;
        const char* startup = g_desktop_app_info_get_startup_wm_class(G_DESKTOP_APP_INFO(l->data));
        if (!startup) continue;
        if (exact ? wanted == startup : strcasecmp(wanted.c_str(), startup) == 0)
          return describe(G_APP_INFO(l->data));
      }
    }
  }
  return std::nullopt;
}

std::optional<DesktopApp> by_file_name(std::string_view wm_class, std::string_view wm_instance) {
  for (auto name : {wm_class, wm_instance}) {
    if (name.empty() || name.find('/') != std::string_view::npos) continue;
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const std::string& id : {std::string(name), lower}) {
      GDesktopAppInfo* info = g_desktop_app_info_new((id + std::string(kSuffix)).c_str());
      if (!info) continue;
      DesktopApp out = describe(G_APP_INFO(info));
      g_object_unref(info);
      return out;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<DesktopApp> desktop_app_for_window(std::string_view wm_class, std::string_view wm_instance) {
  static std::mutex mutex;
  static std::map<std::pair<std::string, std::string>, std::optional<DesktopApp>> remembered;
  const auto key = std::make_pair(std::string(wm_class), std::string(wm_instance));
  {
    std::lock_guard lock(mutex);
    if (auto it = remembered.find(key); it != remembered.end()) return it->second;
  }
  auto found = by_startup_class(wm_class, wm_instance);
  if (!found) found = by_file_name(wm_class, wm_instance);
  std::lock_guard lock(mutex);
  remembered[key] = found;
  return found;
}

std::optional<std::string> desktop_id_for_identity(std::string_view bundle_id) {
  if (bundle_id.empty()) return std::nullopt;
  AllApps all;
  std::optional<std::string> by_class;
  for (GList* l = all.list; l; l = l->next) {
    GAppInfo* info = G_APP_INFO(l->data);
    const std::string id = id_of(info);
    if (id.empty()) continue;
    const char* startup =
        G_IS_DESKTOP_APP_INFO(info) ? g_desktop_app_info_get_startup_wm_class(G_DESKTOP_APP_INFO(info)) : nullptr;
    if (application_identity(id, "", "") == bundle_id) return id;
    if (!by_class && startup && application_identity("", startup, "") == bundle_id) by_class = id;
  }
  return by_class;
}

std::vector<DesktopApp> installed_desktop_apps() {
  AllApps all;
  std::vector<DesktopApp> out;
  for (GList* l = all.list; l; l = l->next)
    if (g_app_info_should_show(G_APP_INFO(l->data))) out.push_back(describe(G_APP_INFO(l->data)));
  return out;
}

}  // namespace tamrix::platform::linux

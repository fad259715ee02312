#pragma once
// What kind of application an identity names. IDEs get a project as
// sub-application, browsers a web domain; the ignore list names applications
// whose activation is never recorded as usage. Membership is an exact,
// case-sensitive match of the whole identifier: no prefixes, no folding.
//
// The lists are compiled in and some are pasted into SQL as literals, so
// none may hold a quote character (a test guards this).
#include <array>
#include <string_view>

#include "database/migrations.h"

namespace tamrix::tracking {

// The identity an unpackaged development build of our shell reports: the
// window class GTK derives from the program name.
inline constexpr std::string_view SHELL_DEV_BUNDLE_ID = "Tamrix";

inline constexpr std::array<std::string_view, 15> IDE_BUNDLE_IDS = {
    "com.microsoft.VSCode",   "com.apple.dt.Xcode",     "com.jetbrains.intellij",
    "com.jetbrains.WebStorm", "com.jetbrains.PhpStorm", "com.jetbrains.pycharm",
    "com.jetbrains.PyCharm",  "com.jetbrains.goland",   "com.jetbrains.rider",
    "com.jetbrains.CLion",    "com.jetbrains.rubymine", "com.jetbrains.DataGrip",
    "com.sublimetext.4",      "com.sublimetext.3",      "com.todesktop.230313mzl4w4u92",
};

inline constexpr std::array<std::string_view, 39> BROWSER_BUNDLE_IDS = {
    "com.google.Chrome",
    "com.google.Chrome.canary",
    "com.google.Chrome.beta",
    "com.google.Chrome.dev",
    "com.apple.Safari",
    "com.apple.SafariTechnologyPreview",
    "company.thebrowser.Browser",
    "org.mozilla.firefox",
    "org.mozilla.firefoxdeveloperedition",
    "org.mozilla.nightly",
    "com.microsoft.edgemac",
    "com.microsoft.edgemac.Beta",
    "com.microsoft.edgemac.Dev",
    "com.microsoft.edgemac.Canary",
    "com.brave.Browser",
    "com.brave.Browser.beta",
    "com.brave.Browser.nightly",
    "com.operasoftware.Opera",
    "com.operasoftware.OperaGX",
    "com.operasoftware.OperaNeon",
    "com.vivaldi.Vivaldi",
    "org.chromium.Chromium",
    "com.kagi.kagimacOS",
    "com.duckduckgo.macos.browser",
    "org.torproject.torbrowser",
    "io.github.nickvision.electron.ZenBrowser",
    "app.zen.browser",
    "com.nickvision.sigma",
    "io.wavebox.wavebox",
    "com.nickvision.sidekick",
    "com.nickvision.browser.sidekick",
    "com.nickvision.polypane",
    "com.nickvision.sizzy",
    "com.nickvision.electron.min",
    "com.nickvision.epicbrowser",
    "ru.yandex.desktop.yandex-browser",
    "com.nickvision.maxthon",
    "net.nickvision.waterfox",
    "org.nickvision.waterfox",
};

// The program itself in its guises, then the system processes.
inline constexpr std::array<std::string_view, 4> OWN_BUNDLE_IDS = {
    "com.tamrix.app",
    "dev.tamrix",
    SHELL_DEV_BUNDLE_ID,
    "tamrix.exe",
};

inline constexpr auto TRACKING_IGNORE_BUNDLE_IDS = [] {
  constexpr auto& system = database::SYSTEM_PROCESS_BUNDLE_IDS;
  std::array<std::string_view, OWN_BUNDLE_IDS.size() + system.size()> all{};
  size_t i = 0;
  for (auto id : OWN_BUNDLE_IDS) all[i++] = id;
  for (auto id : system) all[i++] = id;
  return all;
}();

bool is_ide_app(std::string_view bundle_id);
bool is_browser_app(std::string_view bundle_id);
bool is_tracking_ignored(std::string_view bundle_id);

}  // namespace tamrix::tracking

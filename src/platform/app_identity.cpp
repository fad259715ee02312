#include "platform/app_identity.h"

#include <unordered_map>

namespace tamrix::platform {
namespace {

// Keys are lower case: desktop-file ids, and the class or instance names
// the applications give their windows. Generic names ("navigator", "mail")
// are left out on purpose: several programs use them.
const std::unordered_map<std::string_view, std::string_view>& table() {
  static const std::unordered_map<std::string_view, std::string_view> known = {
      // This program.
      {"tamrix", "com.tamrix.app"},
      {"com.tamrix.app", "com.tamrix.app"},

      // Browsers.
      {"firefox", "org.mozilla.firefox"},
      {"firefox-esr", "org.mozilla.firefox"},
      {"org.mozilla.firefox", "org.mozilla.firefox"},
      {"firefox-developer-edition", "org.mozilla.firefoxdeveloperedition"},
      {"firefoxdeveloperedition", "org.mozilla.firefoxdeveloperedition"},
      {"firefox-aurora", "org.mozilla.firefoxdeveloperedition"},
      {"firefox-nightly", "org.mozilla.nightly"},
      {"chromium", "org.chromium.Chromium"},
      {"chromium-browser", "org.chromium.Chromium"},
      {"org.chromium.chromium", "org.chromium.Chromium"},
      {"google-chrome", "com.google.Chrome"},
      {"google-chrome-stable", "com.google.Chrome"},
      {"com.google.chrome", "com.google.Chrome"},
      {"google-chrome-beta", "com.google.Chrome.beta"},
      {"google-chrome-unstable", "com.google.Chrome.dev"},
      {"google-chrome-dev", "com.google.Chrome.dev"},
      {"google-chrome-canary", "com.google.Chrome.canary"},
      {"brave-browser", "com.brave.Browser"},
      {"brave-browser-stable", "com.brave.Browser"},
      {"com.brave.browser", "com.brave.Browser"},
      {"brave-browser-beta", "com.brave.Browser.beta"},
      {"brave-browser-nightly", "com.brave.Browser.nightly"},
      {"microsoft-edge", "com.microsoft.edgemac"},
      {"microsoft-edge-stable", "com.microsoft.edgemac"},
      {"com.microsoft.edge", "com.microsoft.edgemac"},
      {"microsoft-edge-beta", "com.microsoft.edgemac.Beta"},
      {"microsoft-edge-dev", "com.microsoft.edgemac.Dev"},
      {"vivaldi", "com.vivaldi.Vivaldi"},
      {"vivaldi-stable", "com.vivaldi.Vivaldi"},
      {"com.vivaldi.vivaldi", "com.vivaldi.Vivaldi"},
      {"opera", "com.operasoftware.Opera"},
      {"com.opera.opera", "com.operasoftware.Opera"},
      {"torbrowser", "org.torproject.torbrowser"},
      {"tor browser", "org.torproject.torbrowser"},
      {"zen", "app.zen.browser"},
      {"zen-browser", "app.zen.browser"},
      {"app.zen_browser.zen", "app.zen.browser"},
      {"yandex-browser", "ru.yandex.desktop.yandex-browser"},
      {"yandex-browser-stable", "ru.yandex.desktop.yandex-browser"},

      // IDEs and editors.
      {"code", "com.microsoft.VSCode"},
      {"code-oss", "com.microsoft.VSCode"},
      {"visual-studio-code", "com.microsoft.VSCode"},
      {"com.visualstudio.code", "com.microsoft.VSCode"},
      {"code-insiders", "com.microsoft.VSCodeInsiders"},
      {"codium", "com.vscodium"},
      {"vscodium", "com.vscodium"},
      {"com.vscodium.codium", "com.vscodium"},
      {"cursor", "com.todesktop.230313mzl4w4u92"},
      {"windsurf", "com.exafunction.windsurf"},
      {"jetbrains-idea", "com.jetbrains.intellij"},
      {"jetbrains-idea-ce", "com.jetbrains.intellij.ce"},
      {"jetbrains-webstorm", "com.jetbrains.WebStorm"},
      {"jetbrains-phpstorm", "com.jetbrains.PhpStorm"},
      {"jetbrains-pycharm", "com.jetbrains.pycharm"},
      {"jetbrains-pycharm-ce", "com.jetbrains.pycharm.ce"},
      {"jetbrains-goland", "com.jetbrains.goland"},
      {"jetbrains-rider", "com.jetbrains.rider"},
      {"jetbrains-clion", "com.jetbrains.CLion"},
      {"jetbrains-rubymine", "com.jetbrains.rubymine"},
      {"jetbrains-datagrip", "com.jetbrains.DataGrip"},
      {"jetbrains-rustrover", "com.jetbrains.rustrover"},
      {"jetbrains-dataspell", "com.jetbrains.dataspell"},
      {"jetbrains-fleet", "com.jetbrains.fleet"},
      {"jetbrains-gateway", "com.jetbrains.gateway"},
      {"jetbrains-toolbox", "com.jetbrains.toolbox"},
      {"jetbrains-studio", "com.google.android.studio"},
      {"android-studio", "com.google.android.studio"},
      {"sublime_text", "com.sublimetext.4"},
      {"sublime-text", "com.sublimetext.4"},
      {"com.sublimetext.three", "com.sublimetext.3"},
      {"sublime_merge", "com.sublimemerge"},
      {"sublime-merge", "com.sublimemerge"},
      {"zed", "dev.zed.Zed"},
      {"dev.zed.zed", "dev.zed.Zed"},
      {"emacs", "org.gnu.Emacs"},
      {"gvim", "org.vim.MacVim"},
      {"neovide", "com.neovide.neovide"},
      {"eclipse", "org.eclipse.platform.ide"},
      {"org.godotengine.godot", "org.godotengine.godot"},
      {"godot", "org.godotengine.godot"},
      {"postman", "com.postmanlabs.mac"},
      {"insomnia", "com.insomnia.app"},
      {"dbeaver", "org.jkiss.dbeaver.core.product"},
      {"io.dbeaver.dbeaverce", "org.jkiss.dbeaver.core.product"},
      {"wireshark", "org.wireshark.Wireshark"},
      {"org.wireshark.wireshark", "org.wireshark.Wireshark"},
      {"github desktop", "com.github.GitHubClient"},
      {"gitkraken", "com.axosoft.gitkraken"},
      {"virtualbox", "org.virtualbox.app.VirtualBox"},
      {"virtualbox manager", "org.virtualbox.app.VirtualBox"},

      // Terminal emulators: the ones the tables know by name, the rest as
      // the generic terminal.
      {"kitty", "net.kovidgoyal.kitty"},
      {"alacritty", "org.alacritty"},
      {"org.wezfurlong.wezterm", "com.github.wez.wezterm"},
      {"wezterm", "com.github.wez.wezterm"},
      {"com.mitchellh.ghostty", "com.mitchellh.ghostty"},
      {"ghostty", "com.mitchellh.ghostty"},
      {"dev.warp.warp", "dev.warp.Warp-Stable"},
      {"warp", "dev.warp.Warp-Stable"},
      {"hyper", "co.zeit.hyper"},
      {"org.gnome.terminal", "com.apple.Terminal"},
      {"gnome-terminal", "com.apple.Terminal"},
      {"gnome-terminal-server", "com.apple.Terminal"},
      {"org.gnome.console", "com.apple.Terminal"},
      {"kgx", "com.apple.Terminal"},
      {"org.kde.konsole", "com.apple.Terminal"},
      {"konsole", "com.apple.Terminal"},
      {"xfce4-terminal", "com.apple.Terminal"},
      {"mate-terminal", "com.apple.Terminal"},
      {"lxterminal", "com.apple.Terminal"},
      {"qterminal", "com.apple.Terminal"},
      {"tilix", "com.apple.Terminal"},
      {"com.gexperts.tilix", "com.apple.Terminal"},
      {"terminator", "com.apple.Terminal"},
      {"xterm", "com.apple.Terminal"},
      {"uxterm", "com.apple.Terminal"},
      {"urxvt", "com.apple.Terminal"},
      {"rxvt", "com.apple.Terminal"},
      {"st-256color", "com.apple.Terminal"},
      {"foot", "com.apple.Terminal"},
      {"debian-x-terminal-emulator", "com.apple.Terminal"},

      // Communication.
      {"slack", "com.tinyspeck.slackmacgap"},
      {"com.slack.slack", "com.tinyspeck.slackmacgap"},
      {"discord", "com.hnc.Discord"},
      {"com.discordapp.discord", "com.hnc.Discord"},
      {"zoom", "us.zoom.xos"},
      {"us.zoom.zoom", "us.zoom.xos"},
      {"thunderbird", "org.mozilla.thunderbird"},
      {"thunderbird-esr", "org.mozilla.thunderbird"},
      {"org.mozilla.thunderbird", "org.mozilla.thunderbird"},
      {"teams-for-linux", "com.microsoft.teams2"},
      {"microsoft teams - preview", "com.microsoft.teams"},
      {"telegram-desktop", "ru.keepcoder.Telegram"},
      {"telegramdesktop", "ru.keepcoder.Telegram"},
      {"org.telegram.desktop", "ru.keepcoder.Telegram"},
      {"signal", "org.whispersystems.signal-desktop"},
      {"signal-desktop", "org.whispersystems.signal-desktop"},
      {"org.signal.signal", "org.whispersystems.signal-desktop"},
      {"element", "im.riot.app"},
      {"im.riot.riot", "im.riot.app"},
      {"skype", "com.skype.skype"},
      {"skypeforlinux", "com.skype.skype"},
      {"whatsapp-for-linux", "net.whatsapp.WhatsApp"},

      // Media, design and everyday tools.
      {"spotify", "com.spotify.client"},
      {"com.spotify.client", "com.spotify.client"},
      {"vlc", "org.videolan.vlc"},
      {"org.videolan.vlc", "org.videolan.vlc"},
      {"steam", "com.valvesoftware.steam"},
      {"com.valvesoftware.steam", "com.valvesoftware.steam"},
      {"gimp", "org.gimp.gimp-2.10"},
      {"gimp-2.10", "org.gimp.gimp-2.10"},
      {"org.gimp.gimp", "org.gimp.gimp-2.10"},
      {"inkscape", "org.inkscape.Inkscape"},
      {"org.inkscape.inkscape", "org.inkscape.Inkscape"},
      {"blender", "org.blenderfoundation.blender"},
      {"org.blender.blender", "org.blenderfoundation.blender"},
      {"krita", "org.krita"},
      {"org.kde.krita", "org.krita"},
      {"darktable", "org.darktable"},
      {"org.darktable.darktable", "org.darktable"},
      {"audacity", "org.audacityteam.audacity"},
      {"org.audacityteam.audacity", "org.audacityteam.audacity"},
      {"obs", "com.obsproject.obs-studio"},
      {"com.obsproject.studio", "com.obsproject.obs-studio"},
      {"figma-linux", "com.figma.Desktop"},
      {"obsidian", "md.obsidian"},
      {"md.obsidian.obsidian", "md.obsidian"},
      {"logseq", "com.electron.logseq"},
      {"zotero", "org.zotero.zotero"},
      {"org.zotero.zotero", "org.zotero.zotero"},
      {"libreoffice", "org.libreoffice.script"},
      {"soffice", "org.libreoffice.script"},
      {"libreoffice-startcenter", "org.libreoffice.script"},
      {"libreoffice-writer", "org.libreoffice.script"},
      {"libreoffice-calc", "org.libreoffice.script"},
      {"libreoffice-impress", "org.libreoffice.script"},
      {"libreoffice-draw", "org.libreoffice.script"},
      {"onlyoffice", "asc.onlyoffice.ONLYOFFICE"},
      {"onlyoffice-desktopeditors", "asc.onlyoffice.ONLYOFFICE"},
      {"1password", "com.1password.1password"},
      {"bitwarden", "com.bitwarden.desktop"},
      {"com.bitwarden.desktop", "com.bitwarden.desktop"},
      {"dropbox", "com.getdropbox.dropbox"},
      {"org.gnome.nautilus", "com.apple.finder"},
      {"nautilus", "com.apple.finder"},
      {"org.kde.dolphin", "com.apple.finder"},
      {"dolphin", "com.apple.finder"},
      {"thunar", "com.apple.finder"},
      {"nemo", "com.apple.finder"},
      {"pcmanfm", "com.apple.finder"},
      {"caja", "com.apple.finder"},
      {"org.gnome.settings", "com.apple.systempreferences"},
      {"gnome-control-center", "com.apple.systempreferences"},
      {"systemsettings", "com.apple.systempreferences"},
      {"org.gnome.calculator", "com.apple.calculator"},
      {"gnome-calculator", "com.apple.calculator"},
      {"org.gnome.systemmonitor", "com.apple.ActivityMonitor"},
      {"gnome-system-monitor", "com.apple.ActivityMonitor"},
      {"org.gnome.evince", "com.apple.Preview"},
      {"evince", "com.apple.Preview"},
      {"org.gnome.texteditor", "com.apple.TextEdit"},
      {"gnome-text-editor", "com.apple.TextEdit"},
      {"org.gnome.gedit", "com.apple.TextEdit"},
      {"gedit", "com.apple.TextEdit"},
  };
  return known;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

std::optional<std::string> known_identity(std::string_view desktop_id_or_class) {
  if (desktop_id_or_class.empty()) return std::nullopt;
  const auto& known = table();
  auto it = known.find(ascii_lower(desktop_id_or_class));
  if (it == known.end()) return std::nullopt;
  return std::string(it->second);
}

std::string application_identity(std::string_view desktop_id, std::string_view wm_class,
                                 std::string_view wm_instance) {
  for (auto name : {desktop_id, wm_class, wm_instance})
    if (auto id = known_identity(name)) return *id;
  for (auto name : {desktop_id, wm_class, wm_instance})
    if (!name.empty()) return std::string(name);
  return {};
}

}  // namespace tamrix::platform

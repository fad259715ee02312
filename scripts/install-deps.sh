#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test Tamrix.
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

packages=(
  build-essential cmake ninja-build pkg-config git
  libsqlite3-dev libsqlitecpp-dev nlohmann-json3-dev libfmt-dev libspdlog-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libglib2.0-dev libcurl4-openssl-dev libbrotli-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libayatana-appindicator3-dev
  libkeybinder-3.0-dev libnotify-dev
  libx11-dev libxext-dev libxss-dev libxi-dev libxtst-dev libatspi2.0-dev at-spi2-core python3-gi gir1.2-atspi-2.0
  xvfb xauth x11-utils dbus libgl1-mesa-dri webkit2gtk-driver xdotool openssl sqlite3
  nodejs npm chromium
  fonts-noto-color-emoji sqlite3
  # The desktops users have, for the desktop tests: real window managers, a
  # StatusNotifier panel, a tray of the older protocol (tint2), a notification
  # daemon, real browsers, a moved clock and a headless Wayland compositor
  # with XWayland.
  openbox i3 xfwm4 xfce4-panel tint2 xfce4-notifyd xterm firefox-esr faketime
  sway xwayland foot wtype grim
  kwin-wayland gnome-shell mutter gnome-text-editor
  # Capture and overlays in a Wayland session: the client library, the
  # protocols' XML (generated at build time) and layer-shell for GTK.
  libwayland-dev wayland-protocols plasma-wayland-protocols libgtk-layer-shell-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node comes with the machine on some hosts; only ask apt for it when absent.
if command -v node >/dev/null 2>&1; then
  filtered=()
  for p in "${missing[@]}"; do [ "$p" = nodejs ] || [ "$p" = npm ] || filtered+=("$p"); done
  missing=("${filtered[@]+"${filtered[@]}"}")
fi

if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ -f web/package-lock.json ] && [ ! -d web/node_modules ]; then
  (cd web && npm ci --no-audit --no-fund)
fi

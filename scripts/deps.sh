#!/usr/bin/env bash
# Installs the Debian packages Tarvio needs to build, run and test. Idempotent: when
# everything is present it returns at once without touching apt.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git clang-format
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-websockets-dev qt6-svg-dev qt6-image-formats-plugins
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtqml-workerscript
  qml6-module-qtqml qml6-module-qttest qml6-module-qtquick-dialogs qml6-module-qtcore
  qml6-module-qtquick-shapes qml6-module-qt-labs-platform
  qml6-module-qt5compat-graphicaleffects qml6-module-qt-labs-folderlistmodel
  libqt6sql6-sqlite libqt6svg6 qt6-qpa-plugins
  # The price read aloud: Qt TextToSpeech and its engines (speech-dispatcher when its daemon
  # runs, flite without one).
  qt6-speech-dev qt6-speech-speechd-plugin qt6-speech-flite-plugin
  # Qt's own texts (dialogs, controls) in Brazilian Portuguese.
  qt6-translations-l10n
  qcoro-qt6-dev libpq-dev postgresql libssl-dev libqrencode-dev uuid-dev libsqlite3-dev
  # sd_notify for the service's READY=1 and watchdog; cage so that systemd-analyze can
  # check the kiosk's unit, which starts it.
  libsystemd-dev cage
  # The software scene graph under Wayland gives each frame damage on the window's surface.
  libwayland-dev qt6-base-private-dev
  # The store session in the acceptance suite (cage needs Xwayland to start; the kiosk is
  # its Wayland client; xwininfo finds cage's window) and the install test on a clean
  # Debian 12 root made by debootstrap, booted by systemd-nspawn to run the unit itself.
  xwayland qt6-wayland x11-utils debootstrap systemd-container
  libgl-dev libvulkan-dev fonts-dejavu-core
  xvfb xauth
  # The acceptance suite: a real X display with a window manager, X input, screenshots.
  python3 openbox xdotool x11-xkb-utils imagemagick
  # A display whose resolution changes under the kiosk (Xvfb keeps its first one).
  xserver-xephyr x11-xserver-utils
  # promtool checks the metrics file and the shipped alert rules (tests only; the package
  # suggests prometheus-node-exporter, nothing more).
  prometheus
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

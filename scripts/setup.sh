#!/usr/bin/env bash
# Installs the Debian packages Tavolin needs to build, run and test, only those that are missing.
# Safe to run again; it must run as root (or through sudo) on a fresh Debian 12 machine.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config python3 git
  clang libclang-rt-14-dev clang-format
  libtbb-dev nlohmann-json3-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools qt6-svg-dev
  qt6-translations-l10n qt6-qpa-plugins
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-window
  qml6-module-qtquick-templates qml6-module-qt-labs-platform
  qml6-module-qtqml qml6-module-qtqml-workerscript qml6-module-qtqml-models
  libgl-dev libxkbcommon-dev
  fonts-noto-cjk
  unzip time dbus
  xvfb xdotool x11-xkb-utils python3-pyatspi at-spi2-core gir1.2-atspi-2.0
  ibus ibus-hangul
  g++-mingw-w64-x86-64-posix
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: every needed package is already installed."
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup: installing ${#missing[@]} missing Debian package(s): ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
echo "setup: done."

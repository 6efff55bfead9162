#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Tindra needs
# (clang and its runtime for the sanitizer build and the fuzz targets, ccache to rebuild fast,
# libola for the OLA input and olad for its tests, liblo for OSC and its command-line
# client and listener for the OSC tests).
# Idempotent and quiet when everything is already there; works as root or through sudo.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-translations-l10n qt6-l10n-tools
  qcoro-qt6-dev nlohmann-json3-dev libbenchmark-dev
  ola libola-dev
  liblo-dev liblo-tools
  libgl-dev libxkbcommon-dev
  fonts-material-design-icons-iconfont fonts-noto-cjk
  xvfb xauth xdotool imagemagick
  desktop-file-utils appstream
  clang libclang-rt-14-dev ccache
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

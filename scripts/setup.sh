#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing Tolvesk need.
# Quick when everything is there already: it only asks dpkg.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libgtk-3-dev libcairo2-dev libpixman-1-dev libpango1.0-dev libfontconfig-dev fonts-ipafont-gothic
  libgtest-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick x11-utils
  desktop-file-utils appstream librsvg2-bin
  python3 python3-gi gir1.2-atspi-2.0 at-spi2-core dbus-daemon
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

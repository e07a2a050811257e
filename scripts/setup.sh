#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing Tolvesk need (with
# --play, only those that building and playing it need).
# Quick when everything is there already: it only asks dpkg.
set -euo pipefail

# What building and playing the game needs; `--play` installs only these.
play_packages=(
  build-essential cmake ninja-build pkg-config
  libgtk-3-dev libcairo2-dev libpango1.0-dev libfontconfig-dev fonts-ipafont-gothic
  gettext locales librsvg2-common
)
# What the tests, the benchmarks and the package need besides (acl: the shared-directory
# test sets access control lists).
test_packages=(
  clang libclang-rt-14-dev libgtest-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick x11-utils strace weston libgl1-mesa-dri
  desktop-file-utils appstream librsvg2-bin
  dpkg-dev file lintian acl
  python3 python3-gi python3-xlib gir1.2-atspi-2.0 at-spi2-core dbus-daemon
)
packages=("${play_packages[@]}")
[[ "${1:-}" == "--play" ]] || packages+=("${test_packages[@]}")

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)

# The game shows its Japanese source texts under ja_* and English elsewhere; the tests
# play under Japanese, English and German locales, so those must exist.
ensure_locales() {
  local wanted=(en_US.UTF-8 ja_JP.UTF-8 de_DE.UTF-8) missing_locales=() name
  for name in "${wanted[@]}"; do
    locale -a 2>/dev/null | grep -qix "${name/UTF-8/utf8}" || missing_locales+=("$name")
  done
  [[ ${#missing_locales[@]} -eq 0 ]] && return 0
  echo "Generating locales: ${missing_locales[*]}"
  for name in "${missing_locales[@]}"; do
    # Uncomment the entry when it is there, add it when it is not.
    if grep -q "^# *${name} UTF-8" /etc/locale.gen; then
      "${sudo[@]}" sed -i "s/^# *${name} UTF-8/${name} UTF-8/" /etc/locale.gen
    elif ! grep -q "^${name} UTF-8" /etc/locale.gen; then
      echo "${name} UTF-8" | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
    fi
  done
  "${sudo[@]}" locale-gen
}

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
[[ "${1:-}" == "--play" ]] || ensure_locales

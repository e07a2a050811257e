#!/usr/bin/env bash
# Builds the Debian package build-deb/tolvesk_<version>_<arch>.deb: a build for /usr with
# Debian's hardening flags and the command in /usr/games, where Debian keeps games, then
# cpack. Install it with `sudo apt install ./build-deb/tolvesk_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

# Debian's hardening flags, all of them (bindnow too). The preprocessor flags go with the
# compiler's: CMake has no CPPFLAGS of its own.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)"
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
cmake -S . -B build-deb -G Ninja -DTOLVESK_WERROR=ON -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
  -DTOLVESK_WITH_TESTS=OFF -DTOLVESK_WITH_BENCH=OFF \
  -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build build-deb
(cd build-deb && cpack -G DEB)
ls build-deb/tolvesk_*.deb

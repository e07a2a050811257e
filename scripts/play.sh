#!/usr/bin/env bash
# Builds Tolvesk and starts the game: first a desktop to show it on, then what the game
# needs (packages and build), nothing more; the tests and benchmarks are test.sh's.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No desktop to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  exit 1
fi
scripts/setup.sh --play
cmake -S . -B build-play -G Ninja -DTOLVESK_WITH_WINDOW=ON -DTOLVESK_WITH_TESTS=OFF \
  -DTOLVESK_WITH_BENCH=OFF >/dev/null
cmake --build build-play --target tolvesk
exec build-play/app/tolvesk

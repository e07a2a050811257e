#!/usr/bin/env bash
# Sets everything up, builds Tolvesk and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DTOLVESK_WITH_WINDOW=ON >/dev/null
cmake --build build
game=build/app/tolvesk
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No desktop to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  exit 1
fi
exec "$game"

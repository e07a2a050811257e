#!/usr/bin/env bash
# Sets everything up, builds Tolvesk and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build
game=build/app/tolvesk
if [[ ! -x "$game" ]]; then
  echo "Tolvesk's window is not there yet: the game core is built, and scripts/test.sh runs its tests."
  exit 0
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No desktop to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  exit 1
fi
exec "$game"

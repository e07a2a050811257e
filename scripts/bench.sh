#!/usr/bin/env bash
# Builds the game with its benchmarks and runs every one of them, so that one command
# prints every figure with its floor and the ratio to it. The figures are printed, never
# checked: on a shared machine only ratios measured side by side mean much.
# Extra arguments go to the window benchmark (e.g. --pipeline-repetitions 5).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target tolvesk tolvesk_scenes tolvesk_bare_window tolvesk_text_window \
  tolvesk_bench_paint tolvesk_bench_gameloop tolvesk_bench_playfield
bench=build/bench

echo "== frames: the game's paints beside a black fill of the play area on the same device"
"$bench/tolvesk_bench_paint"

echo
echo "== the board: one tick and a whole game, no window and no pauses (no floor: CPU time)"
"$bench/tolvesk_bench_playfield"

echo
echo "== the real window beside a bare GTK window of the same size, pair by pair: the game's"
echo "   and the display server's CPU beside the bare window swinging a box, on X11, weston GL"
echo "   and weston pixman; start-up, memory, screen update period; the game loop's pass period"
echo "   in the window beside the same figure headless (tolvesk_bench_gameloop)"
"$bench/tolvesk_bench_window" "$@"

#!/usr/bin/env bash
# Builds the game with its benchmarks and runs every one of them, so that one command
# prints every figure with its floor and the ratio to it. The figures are printed, never
# checked: on a shared machine only ratios measured side by side mean much.
# Extra arguments go to the window benchmark (e.g. --repetitions 3).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target tolvesk tolvesk_scenes tolvesk_bare_window \
  tolvesk_bench_paint tolvesk_bench_gameloop tolvesk_bench_playfield
bench=build/bench

echo "== frames: the game's paints beside a black fill of the play area on the same device"
"$bench/tolvesk_bench_paint"

echo
echo "== the board: one tick and a whole game, no window and no pauses (no floor: CPU time)"
"$bench/tolvesk_bench_playfield"

echo
echo "== the game loop's pass period without a window, beside the 10 ms sleep it is paced by"
"$bench/tolvesk_bench_gameloop" --benchmark_format=json |
  /usr/bin/python3 -c '
import json, sys
c = json.load(sys.stdin)["benchmarks"][0]
floor = c["paced_ms"]
for name in ("mean_ms", "p99_ms", "max_ms"):
    print("%-8s %7.2f ms   floor %5.1f ms   ratio %.2f" % (name[:-3], c[name], floor, c[name] / floor))
print("passes   %d" % c["passes"])'

echo
echo "== the real window beside a bare GTK window of the same size, pair by pair"
"$bench/tolvesk_bench_window" "$@"

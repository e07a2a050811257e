#!/usr/bin/env bash
# Sets everything up, builds Tolvesk and runs every test: the normal build with the
# window tests (on X11 and on Wayland), the core under AddressSanitizer +
# UndefinedBehaviorSanitizer, the core and the window tests on both desktops under
# ThreadSanitizer, the settings-file fuzz corpus and 90 s of fuzzing, and the Debian
# package played from unpacked copies of it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

echo "== folders: includes run only downwards"
python3 scripts/check_layers.py

jobs=$(nproc)
configure() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DTOLVESK_WERROR=ON "$@" >/dev/null
}

echo "== normal build"
configure build
cmake --build build
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
configure build-asan -DTOLVESK_SANITIZE=address -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DTOLVESK_WITH_WINDOW=OFF -DTOLVESK_WITH_BENCH=OFF
cmake --build build-asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" -L core

echo "== ThreadSanitizer: the core, then the window scenarios against the game on both desktops"
configure build-tsan -DTOLVESK_SANITIZE=thread -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DTOLVESK_WITH_WINDOW=ON -DTOLVESK_WITH_BENCH=OFF
cmake --build build-tsan
# Without address randomisation, so the sanitizer's memory layout fits on any kernel; the
# harness and the game inherit that. A report stops the program with a non-zero status, so
# a race in the game fails its scenario.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/ThreadChecker.supp"
# glib's slice allocator hands blocks from thread to thread under locks the checker cannot
# see: the list of controls' search entry reads the keyboard's compose table on a thread of
# glib's pool, and the window thread then takes blocks of that thread's slabs. On plain
# malloc, which the checker follows, a block's next owner is no race.
export G_SLICE=always-malloc
setarch "$(uname -m)" -R ctest --test-dir build-tsan --output-on-failure -j"$jobs" -L core
setarch "$(uname -m)" -R ctest --test-dir build-tsan --output-on-failure -L e2e_x11
# On Wayland GDK opens a bus proxy at start-up, on glib's thread pool and D-Bus worker,
# which hand memory to each other under glib's futex locks, out of the checker's sight.
# There the checker watches the game's own code, not the calls uninstrumented libraries
# make; and as those threads still run at the exit, it would wait a second before
# exiting, which the closing scenarios would count against the game.
TSAN_OPTIONS="$TSAN_OPTIONS:ignore_noninstrumented_modules=1:atexit_sleep_ms=0" \
  setarch "$(uname -m)" -R ctest --test-dir build-tsan --output-on-failure -L e2e_wayland
unset TSAN_OPTIONS G_SLICE

if [[ -f fuzz/CMakeLists.txt ]]; then
  echo "== fuzz corpus replay"
  CC=clang CXX=clang++ configure build-fuzz -DTOLVESK_FUZZ=ON -DTOLVESK_WITH_WINDOW=OFF \
    -DTOLVESK_WITH_TESTS=OFF -DTOLVESK_WITH_BENCH=OFF
  cmake --build build-fuzz --target tolvesk_fuzz
  ctest --test-dir build-fuzz --output-on-failure -j"$jobs" -L fuzz
  echo "== fuzzing the settings file for 90 s"
  # Memory-backed scratch files: every save is flushed, and on a disk that alone would
  # keep the fuzzer from getting far. Found inputs stay in build-fuzz/.
  scratch=$(mktemp -d "$( [[ -w /dev/shm ]] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/tolvesk-fuzz-XXXXXX")
  mkdir "$scratch/corpus"
  status=0
  TMPDIR=$scratch build-fuzz/fuzz/tolvesk_fuzz_settings -max_total_time=90 \
    -artifact_prefix=build-fuzz/ -print_final_stats=1 "$scratch/corpus" fuzz/corpus \
    >"$scratch/log" 2>&1 || status=$?
  grep -E '^(Done|stat::number_of_executed_units|broken|SUMMARY|artifact)' "$scratch/log" || true
  rm -rf "$scratch"
  [[ $status -eq 0 ]] || { echo "the settings fuzz target failed"; exit 1; }
fi
echo "== Debian package"
scripts/package.sh
ctest --test-dir build-deb --output-on-failure -L package
echo "All tests passed."

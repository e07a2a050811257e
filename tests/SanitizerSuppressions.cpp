// Reports from inside the font libraries that the paint device uses, not from the game.
// Only library internals are listed here; a report with both sides in our own code
// still fails.

// Leaks: fontconfig keeps parts of its parsed configuration for the life of the process
// and never frees them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

// Races are listed in tests/ThreadChecker.supp, which the thread-checker runs of the
// core tests and of the game both read (scripts/test.sh passes it in TSAN_OPTIONS).

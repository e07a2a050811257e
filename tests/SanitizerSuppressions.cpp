// Reports from inside the font libraries that the paint device uses, not from the game.
// Only library internals are listed here; a report with both sides in our own code
// still fails.

// Leaks: fontconfig keeps parts of its parsed configuration for the life of the process
// and never frees them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

// Races: Pango matches font sets on a helper thread of its own ("[pango]
// FcFontSetMatch") and hands the fontconfig patterns it made back to the painting
// thread through glib's futex-based locks, which the thread checker cannot see. Every
// report is that hand-over: fontconfig writing a pattern on the helper, Pango reading
// it on the painting thread.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libfontconfig.so.1\n"
           "race:libpangoft2-1.0.so.0\n";
}

// Reports from inside the font libraries that the paint device uses, not from the game.
// Only library internals are listed here; a report with both sides in our own code
// still fails.

// Leaks: fontconfig keeps parts of its parsed configuration for the life of the process
// and never frees them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

// Races: Pango matches and sorts font sets on helper threads of its own ("[pango]
// FcFontSetMatch", "[pango] FcFontSetSort") and hands what they made back to the
// painting thread through glib's futex-based locks, which the thread checker cannot
// see. Every report is that hand-over: fontconfig patterns, HarfBuzz faces and shape
// plans, or glib tables written on a helper and read or freed on the painting thread.
// The helpers are started through glib, so a glib frame is in each such report, if only
// in the helper's creation stack.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libfontconfig.so.1\n"
           "race:libpangoft2-1.0.so.0\n"
           "race:libharfbuzz.so.0\n"
           "race:libglib-2.0.so.0\n";
}

// The faces the game and its layouts ask for, and the installed faces that stand in for
// them (from fonts-ipafont-gothic); Pango falls back from there for anything they lack.
// The paint device and the window's labels map faces through the same function.
//
// The font configuration (fontconfig's files and caches) is read once per run, which
// takes a few milliseconds. A window starts reading it on a helper thread while the
// toolkit starts, and whatever lays out text first waits for it, so the configuration is
// whole before any other thread reads it (Pango's own helpers among them) and start-up
// does not wait for it twice in a row.
#pragma once

#include <string>

// The face a layout that names none is shown in.
constexpr char kDialogFontFace[] = "ＭＳ Ｐゴシック";

// The installed family for a face; a face with no stand-in is passed on as it is.
std::string MapFontFace(const std::string& strFace);

// Starts reading the font configuration on a helper thread, unless it is read or being read.
void StartLoadingFontConfiguration();
// Returns once the font configuration has been read, reading it here if nobody has started.
void WaitForFontConfiguration();

// The faces the game and its layouts ask for, and the installed faces that stand in for
// them (from fonts-ipafont-gothic); Pango falls back from there for anything they lack.
// The paint device and the window's labels map faces through the same function.
#pragma once

#include <string>

// The face a layout that names none is shown in.
constexpr char kDialogFontFace[] = "ＭＳ Ｐゴシック";

// The installed family for a face; a face with no stand-in is passed on as it is.
std::string MapFontFace(const std::string& strFace);

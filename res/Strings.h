// Every text the player sees, by id, UTF-8 and exactly the characters shown ("&" marks an
// access key). The table has no other dependency, so the headless game links it too.
#pragma once

#include <string>

constexpr int kStringAboutEntry = 101; // the version box's entry in the window menu
constexpr int kStringTitle = 200;      // the big word on the title screen
constexpr int kStringMainCaption = 201;
constexpr int kStringStart = 202; // the drawn buttons
constexpr int kStringExit = 203;
constexpr int kStringStop = 204;
// Status labels and result messages: "%d" stands for the number.
constexpr int kStringShaftsLeftFormat = 205;
constexpr int kStringScoreFormat = 206;
constexpr int kStringHighScoreFormat = 207;
constexpr int kStringResultFormat = 208;
constexpr int kStringNewBestFormat = 209;
// The window menu: its Close entry and the name of the caption button that opens it.
constexpr int kStringMenuClose = 210;
constexpr int kStringMenuButton = 211;
// The version box.
constexpr int kStringAboutCaption = 212;
constexpr int kStringAboutName = 213;
constexpr int kStringAboutSecondLine = 214;
constexpr int kStringOk = 215;
// The list of controls that F1 opens: its caption, group titles and what each control does.
constexpr int kStringControlsCaption = 216;
constexpr int kStringControlsMouse = 217;
constexpr int kStringControlsPull = 218;
constexpr int kStringControlsClick = 219;
constexpr int kStringControlsKeyboard = 220;
constexpr int kStringControlsFocus = 221;
constexpr int kStringControlsPress = 222;
constexpr int kStringControlsAim = 223;
constexpr int kStringControlsAimFine = 224;
constexpr int kStringControlsNewGame = 225;
constexpr int kStringControlsQuit = 226;
constexpr int kStringControlsWindow = 227;
constexpr int kStringControlsClose = 228;
constexpr int kStringControlsMenu = 229;
constexpr int kStringControlsHelp = 230;
constexpr int kStringControlsLoose = 231;
// Zoom: the window menu's entries and the list of controls' rows.
constexpr int kStringMenuZoomIn = 300;
constexpr int kStringMenuZoomOut = 301;
constexpr int kStringMenuZoomNormal = 302;
constexpr int kStringControlsZoomIn = 303;
constexpr int kStringControlsZoomOut = 304;
constexpr int kStringControlsZoomNormal = 305;

// The text with that id; empty when there is none. The one place every shown text is
// looked up.
std::string LoadString(int nId);

// strFormat with every "%d" replaced by nValue ("%%" is a plain "%"). Any other "%" is
// shown as it is, so a text, translated or not, is never read as a printf format.
std::string FormatNumber(const std::string& strFormat, int nValue);
// The text with that id, its "%d" filled in.
inline std::string FormatString(int nId, int nValue) {
    return FormatNumber(LoadString(nId), nValue);
}

// Ids of the game's resources: its two layouts, its icon and the controls of the main
// layout. The texts have their own table (res/Strings.h).
#pragma once

constexpr int kTemplateAbout = 100;
constexpr int kTemplateMain = 102;
constexpr int kIconMain = 128;

// The window menu's own entries: the version box and the zoom.
constexpr int kCommandAbout = 16;
constexpr int kCommandZoomIn = 32;
constexpr int kCommandZoomOut = 48;
constexpr int kCommandZoomNormal = 64;

// Controls of the main layout. All but the three labels are hidden: they only mark out
// the rectangles that the game paints itself.
constexpr int kIdOk = 1;
constexpr int kIdExit = kIdOk; // the main layout's OK control is the Exit button
constexpr int kIdPlayArea = 1000;
constexpr int kIdStart = 1001;
constexpr int kIdStop = 1002;
constexpr int kIdShaftsLeftLabel = 1003;
constexpr int kIdScoreLabel = 1004;
constexpr int kIdHighScoreLabel = 1005;
constexpr int kIdTitleBox = 1006;

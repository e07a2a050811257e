// The game's layouts and strings. Sizes and positions are dialog units; the texts are
// exactly the characters the player sees, half-width kana included.
#include "res/Resources.h"

#include <string>

#include "res/IconData.h"
#include "res/Strings.h"
#include "res/WindowResources.h"

namespace {

using EKind = EWindowControlKind;
// The id of controls that nothing looks up by id: the version box's icon, name and second line.
constexpr int kNoId = -1;

// Every control starts here invisible and disabled. Label turns both on, so a control stays hidden
// only where it is built with Hidden alone.
CWindowControl Hidden(int nId, EKind nKind, const std::string& strCaption, int x, int y, int cx,
                      int cy) {
    CWindowControl control;
    control.m_nId = nId;
    control.m_nKind = nKind;
    control.m_strCaption = strCaption;
    control.m_nX = x;
    control.m_nY = y;
    control.m_nWidth = cx;
    control.m_nHeight = cy;
    control.m_bVisible = false;
    control.m_bEnabled = false;
    return control;
}

CWindowControl Label(int nId, const std::string& strCaption, int x, int y, int cx, int cy) {
    CWindowControl control = Hidden(nId, EKind::kStatic, strCaption, x, y, cx, cy);
    control.m_bVisible = true;
    control.m_bEnabled = true;
    return control;
}

// Takes and returns a copy, so it wraps a control made by Hidden or by Label alike.
CWindowControl Sunken(CWindowControl control) {
    control.m_bSunken = true;
    return control;
}

// A layout with its caption and the texts of its window menu.
CWindowTemplate Captioned(int nCaptionId) {
    // The texts are looked up once, when the layout is built. FindWindowTemplate builds each
    // layout on its first call, so the language must be chosen by then or the source texts stay
    // for the whole run.
    CWindowTemplate layout;
    layout.m_strCaption = LoadString(nCaptionId);
    layout.m_strMenuClose = LoadString(kStringMenuClose);
    layout.m_strMenuButton = LoadString(kStringMenuButton);
    return layout;
}

CWindowTemplate MakeMainTemplate() {
    CWindowTemplate layout = Captioned(kStringMainCaption);
    layout.m_nWidth = 443;
    layout.m_nHeight = 253;
    layout.m_strFace = "ＭＳ Ｐゴシック";
    layout.m_nPointSize = 9;
    layout.m_bAppWindow = true;
    // The hidden controls' captions are written here as they are and never pass through
    // LoadString, so they are never translated; the three labels start with no text.
    layout.m_Controls = {
        Hidden(kIdTitleBox, EKind::kStatic, "Title", 115, 56, 210, 45),
        Hidden(kIdStart, EKind::kButton, "スタート", 175, 123, 93, 36),
        Hidden(kIdExit, EKind::kDefaultButton, "終了", 176, 172, 93, 36),
        Sunken(Hidden(kIdPlayArea, EKind::kStatic, "表示エリア", 7, 25, 429, 196)),
        Hidden(kIdStop, EKind::kButton, "Stop", 370, 224, 66, 22),
        Sunken(Label(kIdShaftsLeftLabel, "", 117, 7, 95, 11)),
        Sunken(Label(kIdScoreLabel, "", 221, 7, 95, 11)),
        Sunken(Label(kIdHighScoreLabel, "", 7, 7, 99, 9)),
    };
    return layout;
}

CWindowTemplate MakeAboutTemplate() {
    CWindowTemplate layout = Captioned(kStringAboutCaption);
    layout.m_nWidth = 235;
    layout.m_nHeight = 55;
    layout.m_strFace = "ＭＳ Ｐゴシック";
    layout.m_nPointSize = 9;
    CWindowControl icon = Label(kNoId, "", 11, 17, 20, 20);
    icon.m_nKind = EKind::kIcon;
    icon.m_Icon = FindIconImages(kIconMain);
    CWindowControl name = Label(kNoId, LoadString(kStringAboutName), 40, 10, 119, 8);
    name.m_bNoPrefix = true;
    // Like the icon above, the OK control begins as a label, visible and enabled, and only then
    // takes its own kind.
    CWindowControl ok = Label(kIdOk, LoadString(kStringOk), 178, 7, 50, 14);
    ok.m_nKind = EKind::kDefaultButton;
    layout.m_Controls = {
        icon,
        name,
        Label(kNoId, LoadString(kStringAboutSecondLine), 40, 25, 119, 8),
        ok,
    };
    return layout;
}

// The pictures of the mouse actions in the list of controls, 48 pixels square: a mouse
// with its left button held (blue) or up, and what the hand does, so pressing and
// dragging looks unlike letting go.
constexpr const char* kInk = "#2e3436";
// The fill of a held left button; a button that is up is white like the body.
constexpr const char* kHeld = "#3584e4";

// A mouse 22 x 34 with its top left corner at (x, y).
std::string MousePicture(int x, int y, bool bHeld) {
    const std::string strX = std::to_string(x);
    const std::string strMiddle = std::to_string(x + 11);
    const std::string strSplit = std::to_string(y + 13);
    // For MousePicture(3, 7, true): a 22 x 34 rectangle at (3, 7) with corners of radius 11, so
    // its top and bottom are round. The left button runs from (14, 8) down to the split at y 20,
    // across to x 4 and along a 10-pixel arc back up, filled blue. A line down the middle from
    // (14, 7) to (14, 20) and one across from (3, 20) to (25, 20) part the buttons from the body.
    return "<rect x='" + strX + "' y='" + std::to_string(y) +
           "' width='22' height='34' rx='11' fill='#ffffff' stroke='" + kInk +
           "' stroke-width='2'/><path d='M" + strMiddle + " " + std::to_string(y + 1) + " V" +
           strSplit + " H" + std::to_string(x + 1) + " A10 10 0 0 1 " + strMiddle + " " +
           std::to_string(y + 1) + " Z' fill='" + (bHeld ? kHeld : "#ffffff") + "'/><path d='M" +
           strMiddle + " " + std::to_string(y) + " V" + strSplit + " M" + strX + " " + strSplit +
           " H" + std::to_string(x + 22) + "' stroke='" + kInk + "' stroke-width='2' fill='none'/>";
}

// pszStrokes: the lines beside the mouse, as SVG path data.
std::string Picture(const std::string& strMouse, const char* pszStrokes) {
    // The strokes come after the mouse, so they are drawn over it.
    return std::string("<svg xmlns='http://www.w3.org/2000/svg' width='48' height='48' "
                       "viewBox='0 0 48 48'>") +
           strMouse + "<path d='" + pszStrokes + "' stroke='" + kInk +
           "' stroke-width='2' fill='none' stroke-linecap='round' stroke-linejoin='round'/></svg>";
}

} // namespace

const CWindowTemplate* FindWindowTemplate(int nId) {
    // Both layouts are built on the first call, whatever the id, and live to the end of the
    // program, so the pointers handed out stay valid.
    static const CWindowTemplate s_Main = MakeMainTemplate();
    static const CWindowTemplate s_About = MakeAboutTemplate();
    switch (nId) {
    case kTemplateMain:
        return &s_Main;
    case kTemplateAbout:
        return &s_About;
    default:
        return nullptr;
    }
}

// Copies the compiled table on each call; the caller gets its own vector.
std::vector<CWindowIconImage> FindIconImages(int nId) {
    if (nId != kIconMain) {
        return {};
    }
    return std::vector<CWindowIconImage>(kMainIconImages, kMainIconImages + kMainIconImageCount);
}

CShortcutList GetControlsList() {
    // The rows are built anew on every call, so they follow the language in force when the list is
    // asked for. A key row has keys and no picture; a mouse row has a picture and no keys.
    const auto row = [](const char* pszKeys, int nTitleId) {
        return CShortcutRow{pszKeys, LoadString(nTitleId), {}};
    };
    const auto mouse = [](const std::string& strPicture, int nTitleId) {
        return CShortcutRow{{}, LoadString(nTitleId), strPicture};
    };
    CShortcutList list;
    list.m_strCaption = LoadString(kStringControlsCaption);
    list.m_Groups = {
        {LoadString(kStringControlsMouse),
         // Held and drawn to the right; let go, the button comes up; a click, held briefly.
         {mouse(Picture(MousePicture(3, 7, true), "M30 24 H45 M40 19 L45 24 L40 29"),
                kStringControlsPull),
          mouse(Picture(MousePicture(13, 13, false), "M19 11 V2 M15 6 L19 2 L23 6"),
                kStringControlsLoose),
          mouse(Picture(MousePicture(13, 13, true), "M9 9 L5 5 M19 8 V2 M29 9 L33 5"),
                kStringControlsClick)}},
        {LoadString(kStringControlsKeyboard),
         {row("Tab <Shift>Tab", kStringControlsFocus), row("Return space", kStringControlsPress),
          row("Left Right Up Down", kStringControlsAim),
          row("<Shift>Left...<Shift>Down", kStringControlsAimFine),
          row("<Primary>n", kStringControlsNewGame), row("<Primary>q", kStringControlsQuit)}},
        {LoadString(kStringControlsWindow),
         {row("Escape", kStringControlsClose), row("F10 <Alt>space", kStringControlsMenu),
          row("F1 <Primary>question", kStringControlsHelp),
          row("<Primary>plus", kStringControlsZoomIn),
          row("<Primary>minus", kStringControlsZoomOut),
          row("<Primary>0", kStringControlsZoomNormal)}},
    };
    return list;
}

CIntRect GetLayoutRect(int nTemplateId, int nControlId) {
    if (const CWindowTemplate* pLayout = FindWindowTemplate(nTemplateId)) {
        // The first control with that id wins, and its rectangle goes from dialog units to client
        // pixels.
        for (const CWindowControl& control : pLayout->m_Controls) {
            if (control.m_nId == nControlId) {
                return ControlRectInPixels(control);
            }
        }
    }
    return CIntRect{};
}

CIntRect GetLayoutClientArea(int nTemplateId) {
    const CWindowTemplate* pLayout = FindWindowTemplate(nTemplateId);
    if (pLayout == nullptr) {
        return CIntRect{};
    }
    // Only the width and height pass through DialogUnitsToPixels; the origin is the client area's
    // top left corner.
    return CIntRect{0, 0, DialogUnitsToPixels(pLayout->m_nWidth),
                    DialogUnitsToPixels(pLayout->m_nHeight)};
}

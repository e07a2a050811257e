// A window described as data, as the game's layouts are written: dialog units, which the
// host turns into client pixels at 1.5 per unit, each number scaled and truncated alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/paint/Geometry.h"

// One rendition of an icon, as PNG bytes the program carries.
struct CWindowIconImage {
    int m_nSize = 0; // width and height in pixels
    const unsigned char* m_pPng = nullptr;
    std::size_t m_nBytes = 0;
};

enum class EWindowControlKind {
    kStatic,        // a text label
    kButton,        // a push button
    kDefaultButton, // the push button Enter presses
    kIcon,          // an icon resource, shown at its natural size
};

struct CWindowControl {
    int m_nId = -1;
    EWindowControlKind m_nKind = EWindowControlKind::kStatic;
    std::string m_strCaption; // the label's or button's text ("&" marks the access key)
    int m_nX = 0;
    int m_nY = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    bool m_bVisible = true;
    bool m_bEnabled = true;
    bool m_bSunken = false;   // a recessed frame around a label
    bool m_bNoPrefix = false; // "&" is shown as it is
    std::vector<CWindowIconImage> m_Icon; // kIcon: every rendition of the icon shown
};

struct CWindowTemplate {
    std::string m_strCaption;
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::string m_strFace; // the layout's font; the host maps it to an installed one
    int m_nPointSize = 9;
    bool m_bWindowMenu = true;
    // The window menu's own texts: its Close entry ("&" marks the access key) and the
    // name screen readers give the caption button that opens it.
    std::string m_strMenuClose;
    std::string m_strMenuButton;
    bool m_bAppWindow = false; // a top-level window of its own in the task bar
    std::vector<CWindowControl> m_Controls;
};

// What a window's client area is erased with (0x00BBGGRR), under whatever it paints.
constexpr uint32_t kDialogBackgroundColour = 0xF0F0F0;

// Dialog units to client pixels: 1.5 pixels per unit, truncated toward zero.
constexpr int kDialogUnitNumerator = 3;
constexpr int kDialogUnitDenominator = 2;

inline int DialogUnitsToPixels(int nUnits) {
    return nUnits * kDialogUnitNumerator / kDialogUnitDenominator;
}

inline CIntRect ControlRectInPixels(const CWindowControl& control) {
    const int nLeft = DialogUnitsToPixels(control.m_nX);
    const int nTop = DialogUnitsToPixels(control.m_nY);
    return CIntRect{nLeft, nTop, nLeft + DialogUnitsToPixels(control.m_nWidth),
                    nTop + DialogUnitsToPixels(control.m_nHeight)};
}

// "&A" marks an access key in layouts and menus; GTK writes it "_A" (and "__" for a
// real underscore). "&&" is a plain "&".
inline std::string ToMnemonic(const std::string& strText) {
    std::string strOut;
    for (std::size_t i = 0; i < strText.size(); ++i) {
        const char c = strText[i];
        if (c == '&' && i + 1 < strText.size()) {
            strOut += strText[i + 1] == '&' ? "&" : "_";
            if (strText[i + 1] == '&') {
                ++i;
            }
        } else if (c == '_') {
            strOut += "__";
        } else {
            strOut += c;
        }
    }
    return strOut;
}

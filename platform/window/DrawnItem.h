// Something the window paints that a screen reader should find: its kind, its words and
// its rectangle. A window describes its picture as a list of these, in reading order.
#pragma once

#include <string>
#include <vector>

#include "platform/paint/Geometry.h"

struct CDrawnItem {
    enum class EKind {
        kButton,  // pressed like a mouse click on it
        kLabel,   // fixed text
        kMessage, // text that comes and goes, read out when it appears
    };

    EKind m_eKind = EKind::kLabel;
    std::string m_strName;
    CIntRect m_rc{};
    bool m_bFocused = false; // the button the keyboard works (Enter and Space press it)

    // The same item: the same kind, words and place. Having the focus is a state the same
    // item gains and loses.
    friend bool operator==(const CDrawnItem& a, const CDrawnItem& b) {
        return a.m_eKind == b.m_eKind && a.m_strName == b.m_strName && a.m_rc == b.m_rc;
    }
};

using CDrawnItems = std::vector<CDrawnItem>;
